# Helpers shared by the package checks; sourced, not run.

. "$(dirname "${BASH_SOURCE[0]}")/../support/check_tally.sh"

# The version CPack gave the packages of a build tree.
package_version() {
  sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"
}

# What a run for 360 writes after the prompt, on either platform: the report
# and the closing prompt, every line feed as carriage return and line feed.
report_360() {
  local blanks50
  blanks50=$(printf '%50s' '')
  printf '\r\n Scomposizione in fattori primi di 360 in corso . . .'
  printf '\r       Scomposizione in fattori primi di 360%s\r\n\r\n' "$blanks50"
  printf '\r\n\r       2 elevato a 3 x\r\n\r       3 elevato a 2 x\r\n\r       5 ='
  printf '\r\n\r========================================\r\n\r       360\r\n\r\n\r\n'
  printf '\r Premere un tasto qualsiasi per terminare...\r\n'
}

# check_run NAME EXPECTED_STATUS PROGRAM... : the program fed 360 through a
# pipe in a session without a terminal, so the key wait ends at once; its
# output must end with the report and its status must be the expected one.
check_run() {
  local name=$1 expected_status=$2 output status
  shift 2
  output=$(mktemp)
  printf '360\n' | setsid -w timeout -k 5 60 "$@" > "$output" 2> /dev/null
  status=$?
  local size
  size=$(report_360 | wc -c)
  if [ "$status" != "$expected_status" ]; then
    fail "$name: exit status $status, expected $expected_status"
  elif ! cmp -s <(tail -c "$size" "$output") <(report_360); then
    fail "$name: the output does not end with the report for 360"
  else
    pass "$name"
  fi
  rm -f "$output"
}

finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed"
    exit 1
  fi
  echo "all package checks passed"
}
