#!/usr/bin/env bash
# Whole runs of a cross-built tul under its emulator against the host's
# program, both through pipes in a session without a terminal (so the closing
# key wait ends at once): the same exit status and the same bytes.
# Usage: compare_pipe_runs.sh HOST_PROGRAM CROSS_PROGRAM EMULATOR [EMULATOR_OPTION...]
set -uo pipefail
. "$(dirname "$0")/../support/run_verdict.sh"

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

long_line=$(printf '7%.0s' $(seq 100000))

# Name, then the input as a printf format. The values take every path of the
# engine: table primes, prime powers, rho, ECM at each plan, primes near the
# top of the range, and the rejected entries.
cases=(
  "one|1\n"
  "two|2\n"
  "table primes|360\n"
  "largest value|8999999999999999999\n"
  "largest prime|8999999999999999983\n"
  "power of two|4611686018427387904\n"
  "power of three|4052555153018976267\n"
  "square of a large prime|4611686014132420609\n"
  "cube of a prime|8998873062456159973\n"
  "two 32-bit primes|8999999118000015833\n"
  "two 31-bit primes|3458764458522837017\n"
  "two 30-bit primes|1152920387915385191\n"
  "two 26-bit primes|4503592513831417\n"
  "two 20-bit primes|1099490656307\n"
  "a 21-bit and a 42-bit prime|8999999999991874453\n"
  "three 21-bit primes|3890919590356047233\n"
  "Carmichael number|8911\n"
  "strong pseudoprime to the bases 2 to 23|3825123056546413051\n"
  "many small factors|6983776800\n"
  "factorial of twenty|2432902008176640000\n"
  "zero|0\n"
  "letters|abc\n"
  "sign|+5\n"
  "leading zero|012\n"
  "too large|9000000000000000000\n"
  "twenty digits|12345678901234567890\n"
  "trailing blank|12 \n"
  "empty input|"
  "empty line|\n"
  "CRLF|360\r\n"
  "Ctrl+Z ends the line|36\x1a0\n"
  "last line without line feed|97"
  "second line ignored|abc\n360\n"
  "long line|${long_line}\n"
)

failures=0
runs=0
for locale in C.UTF-8 C; do
  for entry in "${cases[@]}"; do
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
