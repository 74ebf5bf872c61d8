# What is wrong with a whole run against the run it must match; sourced, not run.

# Prints the first thing that differs, and nothing when the run matches.
# Status 124 is timeout's: a run that never ended.
# Usage: run_problem REFERENCE_OUTPUT REFERENCE_STATUS OUTPUT STATUS SECONDS
run_problem() {
  local reference=$1 reference_status=$2 output=$3 status=$4 seconds=$5
  if [ "$status" = 124 ] || [ "$reference_status" = 124 ]; then
    echo "did not end within $seconds seconds (status $status, reference $reference_status)"
  elif [ "$reference_status" != "$status" ]; then
    echo "exit status $status, reference $reference_status"
  elif ! cmp -s "$reference" "$output"; then
    echo "output differs: $(cmp "$reference" "$output" 2>&1 | head -1)"
  elif [ ! -s "$output" ]; then
    echo "no output"
  fi
}
