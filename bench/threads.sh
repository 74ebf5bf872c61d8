#!/usr/bin/env bash
# tul-factor on k threads pinned to k cores against --threads=1 pinned to
# one of them: the whole process's wall time, the best of ROUNDS runs each,
# the two alternating, output to /dev/null. The inputs are the semiprime and
# random sets (100,000 values, seed 1) and seq 2 10000001.
# Usage: bench/threads.sh TUL_FACTOR TUL_MAKE_INPUT_SET CORES... (e.g. 11 10-11 8-11 4-11)
# ROUNDS (default 5) sets the runs per figure.
set -euo pipefail
program=${1:?usage: threads.sh TUL_FACTOR TUL_MAKE_INPUT_SET CORES...}
make_set=${2:?usage: threads.sh TUL_FACTOR TUL_MAKE_INPUT_SET CORES...}
shift 2
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_set" semiprime 100000 1 > "$work/semiprime"
"$make_set" random 100000 1 > "$work/random"
seq 2 10000001 > "$work/seq"

# best CORES THREADS INPUT: the shortest wall time in seconds of ROUNDS runs.
seconds() {
  local start end
  start=$(date +%s.%N)
  taskset -c "$1" "$program" --threads="$2" < "$3" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
printf '%-10s %-6s %8s %10s %10s %8s\n' input cores threads one_s many_s speedup
for cores in "$@"; do
  k=$(taskset -c "$cores" nproc)
  first=${cores%%-*}
  first=${first%%,*}
  for input in semiprime random seq; do
    one=999
    many=999
    for ((round = 0; round < rounds; ++round)); do
      t=$(seconds "$first" 1 "$work/$input")
      one=$(echo "if ($t < $one) $t else $one" | bc)
      t=$(seconds "$cores" "$k" "$work/$input")
      many=$(echo "if ($t < $many) $t else $many" | bc)
    done
    printf '%-10s %-6s %8d %10.3f %10.3f %8.2f\n' "$input" "$cores" "$k" "$one" "$many" "$(echo "$one / $many" | bc -l)"
  done
done
