#!/usr/bin/env bash
# Times tul-factor and PARI/GP's factorint, whole processes, on sets of
# numbers past 2^128 made by PARI/GP from known primes: ten products a set of
# primes of the given numbers of digits (three of 15, two of 20, 20 and 30,
# 25 and 25, 25 and 30, 20 and 40, 25 and 35), ROUNDS interleaved rounds
# (default 3), and prints per set the median time of each and their ratio.
# It checks each answer: the primes it prints must be the primes the set was
# made of. Pin it to one core, e.g. taskset -c 6 bench/past_two_words.sh.
# Usage: [ROUNDS=3] bench/past_two_words.sh [TUL_FACTOR] [SET...]
#   (TUL_FACTOR default build/tul-factor; SET a name below, default all)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/tul-factor}
shift $(($# > 0 ? 1 : 0))
rounds=${ROUNDS:-3}
command -v gp > /dev/null || { echo "past_two_words.sh: needs PARI/GP (gp)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A digits=([d45_15x15x15]="15,15,15" [d40_20x20]="20,20" [d50_20x30]="20,30" [d50_25x25]="25,25"
  [d55_25x30]="25,30" [d60_20x40]="20,40" [d60_25x35]="25,35")
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(d40_20x20 d45_15x15x15 d50_20x30 d50_25x25 d55_25x30 d60_20x40 d60_25x35)

seconds() { local start end; start=$(date +%s%N); "$@" > /dev/null; end=$(date +%s%N); echo $(((end - start) / 1000000)); }
median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }

for set in "${sets[@]}"; do
  [ -n "${digits[$set]:-}" ] || { echo "past_two_words.sh: no set $set" >&2; exit 1; }
  # Each line: the product, then its primes in increasing order, as tul-factor prints them.
  gp -q -f > "$work/$set.made" << EOF
setrand(7); sizes = [${digits[$set]}];
for (i = 1, 10, v = vector(#sizes, j, randomprime([10^(sizes[j] - 1), 10^sizes[j]])); v = vecsort(v); \
  s = Str(vecprod(v), ":"); for (j = 1, #v, s = Str(s, " ", v[j])); print(s))
EOF
  cut -d: -f1 "$work/$set.made" > "$work/$set.txt"
  printf 'v=readvec("%s"); for(i=1,#v, factorint(v[i]))\n' "$work/$set.txt" > "$work/$set.gp"
  : > "$work/ours" && : > "$work/pari"
  for ((round = 0; round < rounds; ++round)); do
    seconds "$tool" < "$work/$set.txt" >> "$work/ours"
    seconds gp -q -f -s 64000000 "$work/$set.gp" < /dev/null >> "$work/pari"
  done
  "$tool" < "$work/$set.txt" | cmp -s - "$work/$set.made" || { echo "past_two_words.sh: $set: wrong answers" >&2; exit 1; }
  ours=$(median < "$work/ours")
  pari=$(median < "$work/pari")
  printf '%-14s tul-factor %7d ms  PARI/GP %7d ms  ratio %s\n' "$set" "$ours" "$pari" \
    "$(awk -v a="$ours" -v b="$pari" 'BEGIN { printf "%.2f", a / b }')"
done
