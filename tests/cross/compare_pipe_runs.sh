#!/usr/bin/env bash
# Whole runs of a cross-built tul under its emulator against the host's
# program, both through pipes in a session without a terminal (so the closing
# key wait ends at once): the same exit status and the same bytes.
# Usage: compare_pipe_runs.sh HOST_PROGRAM CROSS_PROGRAM EMULATOR [EMULATOR_OPTION...]
set -uo pipefail
. "$(dirname "$0")/../support/run_verdict.sh"
. "$(dirname "$0")/../support/pipe_cases.sh"

host_program=$1
cross_program=$2
shift 2
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A run that never ends is a failure too, not a stalled test suite. The
# environment is fixed, so that both programs see the same one.
run() {
  setsid -w timeout -k 5 120 env -i LC_ALL="$locale" TERM=xterm "$@" < "$work/input" 2> /dev/null
}

failures=0
runs=0
for locale in C.UTF-8 C; do
  for entry in "${pipe_cases[@]}"; do
    name="${entry%%|*} ($locale)"
    format=${entry#*|}
    printf "$format" > "$work/input"
    run "$host_program" > "$work/host"
    host_status=$?
    run "${emulator[@]}" "$cross_program" > "$work/cross"
    cross_status=$?
    runs=$((runs + 1))

    problem=$(run_problem "$work/host" "$host_status" "$work/cross" "$cross_status" 120)
    if [ -n "$problem" ]; then
      echo "FAIL $name: $problem"
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures of $runs pipe runs differ between $cross_program and $host_program"
  exit 1
fi
echo "all $runs pipe runs of $cross_program match $host_program"
