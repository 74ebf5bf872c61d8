#!/usr/bin/env bash
# tul-factor as a filter under GNU parallel, which cuts standard input into
# blocks of whole lines, runs one tul-factor on each and keeps their output in
# input order (--pipe --keep-order): the same bytes as one process gives, on
# every class of value the engine is measured on. Local jobs stand in for the
# machines that --sshlogin would add. Exit status 77, with a line that says
# so, where parallel is not installed.
# Usage: tul_factor_parallel.sh TUL_FACTOR TUL_MAKE_INPUT_SET
set -uo pipefail
ours=${1:?usage: tul_factor_parallel.sh TUL_FACTOR TUL_MAKE_INPUT_SET}
make_set=${2:?usage: tul_factor_parallel.sh TUL_FACTOR TUL_MAKE_INPUT_SET}
if ! command -v parallel > /dev/null 2>&1; then
  echo "SKIP: GNU parallel is not installed (Debian package parallel; scripts/install-test-deps installs it)"
  exit 77
fi
if ! parallel --version 2> /dev/null | grep -q '^GNU parallel'; then
  echo "SKIP: 'parallel' here is not GNU parallel (moreutils has one of the same name)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work  # parallel keeps its state under ~/.parallel
failures=0

for class in random semiprime prime unbalanced top small balanced full; do
  count=20000
  [ "$class" = small ] && count=300000
  "$make_set" "$class" "$count" 20270102 > "$work/$class"
  # Bad words and a line that is not a number among them, so that standard
  # error and the status go through parallel too.
  printf 'abc\n-5 12\n' >> "$work/$class"
  setsid "$ours" --threads=1 < "$work/$class" > "$work/one.out" 2> "$work/one.err"
  one_status=$?
  # Small blocks so that even the smaller sets are cut into many jobs.
  setsid parallel --will-cite --pipe --keep-order --block 64k -j 4 "$ours" --threads=1 \
    < "$work/$class" > "$work/spread.out" 2> "$work/spread.err"
  spread_status=$?
  if ! cmp -s "$work/one.out" "$work/spread.out"; then
    echo "FAIL $class: output differs: $(cmp "$work/one.out" "$work/spread.out")"
    failures=$((failures + 1))
  elif ! cmp -s "$work/one.err" "$work/spread.err"; then
    echo "FAIL $class: standard error differs: $(diff "$work/one.err" "$work/spread.err" | head -4)"
    failures=$((failures + 1))
  elif [ "$one_status" -ne 1 ] || [ "$spread_status" -ne 1 ]; then
    echo "FAIL $class: status $spread_status under parallel, $one_status alone, 1 expected"
    failures=$((failures + 1))
  else
    echo "ok   $class: $(wc -l < "$work/one.out") lines the same"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures classes differ under GNU parallel"
  exit 1
fi
echo "tul-factor under GNU parallel gives what one process gives"
