#!/usr/bin/env bash
# Runs each fuzz target for the given number of seconds from its checked-in
# corpus. New inputs and crash reproducers go to build-fuzz/found, never into
# the corpus; on a failure the end of the target's log is shown.
set -euo pipefail
seconds=${1:?usage: run_fuzzers.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz

fuzz() {
  local name=$1
  shift
  local found=$build/found/$name log=$build/fuzz-$name.log
  mkdir -p "$found"
  if ! "$build/tul_fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$found-" "$@" "$found" "$root/tests/fuzz/corpus/$name" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz target $name failed; reproducer and log in $build"
    return 1
  fi
  echo "fuzz target $name: $(grep -m1 '^Done' "$log")"
}

fuzz entry_check -max_len=8192 -dict="$root/tests/fuzz/entry_check.dict"
fuzz factorize -max_len=32
fuzz word_parse -max_len=4096 -dict="$root/tests/fuzz/word_parse.dict"
