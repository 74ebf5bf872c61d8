#!/usr/bin/env bash
# The engine's include graph: a stage includes only its own or lower stages
# (no cycle between files either), and outside the engine only the tests and
# the benchmarks reach past its face headers.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# The stages from the bottom up; a face header that includes nothing of the
# engine sits below them all, so any stage may use it.
rank() {
  case "$1" in
    factor/precondition.hpp | factor/factor_table.hpp | factor/progress.hpp) echo 0 ;;
    factor/cpu/*) echo 1 ;;
    factor/arith/*) echo 2 ;;
    factor/small/* | factor/trial/* | factor/primality/* | factor/qs/*) echo 3 ;;
    factor/rho/*) echo 4 ;;
    factor/ecm/*) echo 5 ;;
    factor/*) echo 6 ;;
  esac
}
stage() { local rest=${1#factor/}; [[ $rest == */* ]] && echo "${rest%%/*}" || echo face; }
face='factor/(factorize|factorize_many|factorize_u128|find_factor_wide|factor_table|precondition|progress)\.hpp|factor/cpu/lane_path\.hpp'

includes() { sed -n 's/^#include "\(factor\/[^"]*\)".*/\1/p' "$1"; }

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in $(find factor -name '*.hpp' -o -name '*.cpp' | sort); do
  for target in $(includes "$file"); do
    [ -f "$target" ] || { echo "$file includes $target, which does not exist"; failed=1; continue; }
    echo "$file $target" >> "$edges"
    from=$(rank "$file") to=$(rank "$target")
    if (( to > from )); then
      echo "$file (stage $(stage "$file")) includes the higher stage's $target"
      failed=1
    elif (( to == from && to == 3 )) && [ "$(stage "$file")" != "$(stage "$target")" ]; then
      echo "$file includes $target, a stage beside its own"
      failed=1
    fi
  done
done
tsort "$edges" > /dev/null 2> "$edges.cycle" || { echo "include cycle:"; cat "$edges.cycle"; failed=1; }
rm -f "$edges.cycle"

for file in $(find batch console dialogue report -name '*.hpp' -o -name '*.cpp' | sort); do
  for target in $(includes "$file"); do
    if ! [[ $target =~ ^($face)$ ]]; then
      echo "$file includes the engine's internal $target: only its face headers are its interface"
      failed=1
    fi
  done
done
exit $failed
