# The tally of a script of checks: each check says ok or FAIL on a line of its
# own, and the failures are counted for the verdict at the end; sourced, not run.

failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
pass() { echo "ok   $1"; }
