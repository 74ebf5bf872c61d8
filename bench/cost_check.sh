#!/usr/bin/env bash
# Instruction counts of the engine's stages (tul-cost-stages under callgrind:
# deterministic, unlike time) against the budgets in bench/cost_budgets.txt.
# Usage: bench/cost_check.sh check|record [BUILD_DIR]
#   check   fails when a stage's count passes its budget by more than the margin
#   record  writes the counts of this build as the new budgets
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
build=${2:-build}
budgets=bench/cost_budgets.txt
stages_program=$build/tul-cost-stages
# A count may pass its budget by this many percent before the check fails:
# counts move a little with unrelated changes to code layout and inlining.
margin_percent=4

command -v valgrind > /dev/null || { echo "bench-check needs valgrind (Debian: valgrind)"; exit 2; }
[ -x "$stages_program" ] || { echo "no $stages_program: make bench-check builds it"; exit 2; }
# Counts depend on the compiler that built the engine, so the budgets name it.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
compiler_version=$("$compiler" --version | head -n 1)

count_of() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
    '--toggle-collect=*measuredRun*' "$stages_program" "$1" 2>&1 > /dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

stages="small hart rho ecm wide"
case $mode in
  record)
    {
      echo "# Instructions per stage of tul-cost-stages, counted by callgrind."
      echo "# Written by make bench-budgets; see CONTRIBUTING.md before changing."
      echo "compiler $compiler_version"
      for stage in $stages; do echo "$stage $(count_of "$stage")"; done
    } > "$budgets.new"
    mv "$budgets.new" "$budgets"
    cat "$budgets"
    ;;
  check)
    recorded_compiler=$(sed -n 's/^compiler //p' "$budgets")
    if [ "$recorded_compiler" != "$compiler_version" ]; then
      echo "the budgets were recorded with \"$recorded_compiler\", this build uses \"$compiler_version\":"
      echo "build with that compiler, or record budgets for this one (make bench-budgets)"
      exit 2
    fi
    failed=0
    for stage in $stages; do
      budget=$(awk -v stage="$stage" '$1 == stage { print $2 }' "$budgets")
      [ -n "$budget" ] || { echo "no budget for $stage in $budgets"; exit 2; }
      count=$(count_of "$stage")
      [ -n "$count" ] || { echo "callgrind gave no count for $stage"; exit 2; }
      limit=$((budget + budget * margin_percent / 100))
      change=$(awk -v c="$count" -v b="$budget" 'BEGIN { printf "%+.1f%%", 100 * (c - b) / b }')
      if [ "$count" -gt "$limit" ]; then
        echo "FAIL $stage: $count instructions, budget $budget ($change, over the $margin_percent% margin)"
        failed=1
      else
        echo "ok   $stage: $count instructions, budget $budget ($change)"
      fi
    done
    exit "$failed"
    ;;
  *)
    echo "usage: bench/cost_check.sh check|record [BUILD_DIR]"
    exit 2
    ;;
esac
