#!/usr/bin/env bash
# tul-factor against GNU factor, each run in a session of its own with no
# terminal: numbers as arguments and as words of standard input, bad words
# among good ones, and the exponent form (from factor's own output where its
# version lacks -h). Then tul-factor's own options and a failed write.
# Usage: tul_factor_versus_factor.sh TUL_FACTOR FACTOR
set -uo pipefail
ours=${1:?usage: tul_factor_versus_factor.sh TUL_FACTOR FACTOR}
theirs=${2:?usage: tul_factor_versus_factor.sh TUL_FACTOR FACTOR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/check_tally.sh"

# run NAME PROGRAM INPUT ARGUMENT...: NAME.out, NAME.err and NAME.status in work.
run() {
  local name=$1 program=$2 input=$3
  shift 3
  setsid "$program" "$@" < "$input" > "$work/$name.out" 2> "$work/$name.err"
  echo $? > "$work/$name.status"
}

# same NAME INPUT ARGUMENT...: both programs give the same output and status.
same() {
  local name=$1 input=$2
  shift 2
  run "$name.ours" "$ours" "$input" "$@"
  run "$name.theirs" "$theirs" "$input" "$@"
  if ! cmp -s "$work/$name.ours.out" "$work/$name.theirs.out"; then
    fail "$name: output differs"$'\n'"$(diff "$work/$name.ours.out" "$work/$name.theirs.out" | head -5)"
  elif ! cmp -s "$work/$name.ours.status" "$work/$name.theirs.status"; then
    fail "$name: status $(cat "$work/$name.ours.status"), factor's $(cat "$work/$name.theirs.status")"
  else
    pass "$name"
  fi
}

values=(0 1 2 3 4 360 1024 97 1000003 4294967291 4294967296 4295098369 999999999999999989
  8999999999999999983 8999999996829329779 9223372036854775807 9223372036854775808
  18446744073709551557 18446744073709551615 007 +12 0000)
# Where the build has the two-word engine: values past 2^64 - 1, below 2^127
# (factor 9.1 writes the lines of larger ones out of order).
if setsid "$ours" 18446744073709551616 > /dev/null 2>&1; then
  values+=(18446744073709551616 +00018446744073709551629 55340232221128654887 170141183460469231731687303715884105727
    85070591730234615865843651857942052864 1298074214633706907132624082305023)
fi
: > "$work/empty"
same "numbers as arguments" "$work/empty" "${values[@]}"

# Where the build takes numbers of any size (GMP and GMP-ECM): a few past
# 2^128 that factor ends quickly. factor 9.1 writes such lines out of order,
# so they are compared sorted, and ours must keep the order of the input.
big=(1606938044258990275541962092341162602522202993782792835301376
  369988485035126972924700782451696644186473100389722973815184405301748249
  12345678901234567890123456789012345678901234567890
  2937610046587899686037962220086900811014450870844319839597208197594888536064 +000340282366920938463463374607431768211459)
# Numbers whose primes factor's rho takes minutes to find, each checked
# instead by multiplying our primes back and by factor's verdict on each,
# which is at once: 2^128 + 1, the first past the two-word engine (primes of
# 56 and 73 bits); the product of two 20-digit primes just past 2^129, of
# three of 15 digits, and of two of 25 digits (the sieve past two words).
hard=(340282366920938463463374607431768211457 1074935929650545455276531283358144563561
  20225763884009520258969208008380259489702079 17075187938069431101051779714185551109977204039287)
if setsid "$ours" "${hard[0]}" > /dev/null 2>&1; then
  ours_big=$(setsid "$ours" "${big[@]}")
  if [ "$(sort <<< "$ours_big")" != "$(setsid "$theirs" "${big[@]}" | sort)" ]; then
    fail "numbers past 2^128: $ours_big"
  elif [ "$(cut -d: -f1 <<< "$ours_big" | tr '\n' ' ')" != "$(printf '%s ' "${big[@]}" | sed 's/+0*//')" ]; then
    fail "numbers past 2^128 out of order: $ours_big"
  else
    pass "numbers past 2^128, in the order given"
  fi
  for number in "${hard[@]}"; do
    answer=$(setsid "$ours" "$number")
    read -r -a primes <<< "${answer#"$number:"}"
    product=$(IFS='*' && BC_LINE_LENGTH=0 bc <<< "${primes[*]}")
    # A part as large as the number itself would send factor on its long search.
    if [ "${answer%%:*}" != "$number" ] || [ ${#primes[@]} -lt 2 ] || [ "$product" != "$number" ] ||
      ! printf '%s\n' "${primes[@]}" | sort -C -n ||
      [ "$(setsid "$theirs" "${primes[@]}")" != "$(for prime in "${primes[@]}"; do echo "$prime: $prime"; done)" ]; then
      fail "$number: $answer"
    else
      pass "$number: primes in order that multiply back to it"
    fi
  done
fi

# Words separated every way factor separates them: blanks, tabs, line feeds,
# runs of them, none at the end.
printf '%s' "${values[0]}" > "$work/words"
for ((i = 1; i < ${#values[@]}; ++i)); do
  separators=(' ' $'\t' $'\n' '  ' $' \t\n ' $'\n\n')
  printf '%s%s' "${separators[i % ${#separators[@]}]}" "${values[i]}" >> "$work/words"
done
same "words of standard input" "$work/words"

# Bad words among good ones: every good one is still answered, the status is
# 1, and each bad word gets one line on standard error that names it.
bad=(abc 12x 1.5 -5 0x10 '')
printf '6\nabc 35\n12x\t1.5 -5\n0x10 7\n' > "$work/bad"
same "bad words on standard input" "$work/bad"
lines=$(wc -l < "$work/bad words on standard input.ours.err")
[ "$lines" -eq 5 ] && pass "one line per bad word" || fail "$lines lines on standard error for 5 bad words"
same "bad words as arguments" "$work/empty" 6 -- "${bad[@]}" 35
errors=$(cat "$work/bad words as arguments.ours.err")
for word in "${bad[@]}"; do
  if ! grep -q "^tul-factor: '$word': " <<< "$errors"; then fail "no line names '$word':"$'\n'"$errors"; fi
done
[ "$(wc -l <<< "$errors")" -eq ${#bad[@]} ] && pass "each bad argument named once" || fail "error lines: $errors"

# Hostile words: each quoted as factor quotes it (controls and bytes that are
# no character of the locale's charset escaped), in the C locale and in a
# UTF-8 one, where factor's own quotes are ‘’ and ours stay apostrophes. A
# leading tab or line feed makes an argument bad, as with factor.
hostile=($'\x01\x1b[31mred' $'\x1b]0;title\x07' $'a\tb' 'a\b' $'\r' $'\x7f' $'\xc3\xa9' $'\xff' $'\xc2\x85'
  $'\xc2\x9b2J' $'\xe2\x80\x8b' $'\xd9\xa1\xd9\xa2' $'\xf0\x9f\x98\x80' $'\xc3' $'\xc3a' $'\xed\xa0\x80' $'\x80'
  $'\xc0\xaf' $'\t12' $'\n12' $'\v12' $'12\n' ' abc' '  ' '' '12 ' '1 2' "a'b")
quoted_by() { # PROGRAM LOCALE WORD: the word as the program's message quotes it
  local message
  message=$(LC_ALL=$2 setsid "$1" -- "$3" 2>&1 > /dev/null)
  if [ "$1" = "$ours" ]; then
    message=${message#tul-factor: }
    printf '%s' "${message%: not a whole number*}"
  else
    message=${message#*factor: }
    message=${message% is not a valid positive integer}
    case $message in ‘*’) message="'${message#‘}" && message="${message%’}'" ;; esac
    printf '%s' "$message"
  fi
}
for locale in C C.UTF-8; do
  if [ "$locale" != C ] && ! LC_ALL=$locale locale charmap 2> /dev/null | grep -q UTF-8; then
    echo "skip quoting in $locale: no such locale"
    continue
  fi
  differ=0
  for word in "${hostile[@]}"; do
    # factor's UTF-8 quotes need no backslash before an apostrophe; ours do.
    [ "$locale" != C ] && [[ $word == *"'"* ]] && continue
    if [ "$(quoted_by "$ours" "$locale" "$word")" != "$(quoted_by "$theirs" "$locale" "$word")" ]; then
      fail "quoting in $locale: ours $(quoted_by "$ours" "$locale" "$word"), factor's $(quoted_by "$theirs" "$locale" "$word")"
      differ=1
    fi
  done
  [ $differ -eq 0 ] && pass "hostile words quoted as factor quotes them, $locale"
done
same "hostile words as arguments" "$work/empty" 6 -- "${hostile[@]}" 35

# A megabyte of random bytes on standard input: no byte of standard error can
# act on the terminal (in the C locale printable ASCII and line feeds only;
# in UTF-8 no control, C0 or C1), and every line stays short.
head -c 1000000 /dev/urandom > "$work/random-bytes"
LC_ALL=C setsid "$ours" < "$work/random-bytes" > /dev/null 2> "$work/random-bytes.err"
if LC_ALL=C grep -q '[^ -~]' "$work/random-bytes.err"; then
  fail "random bytes: standard error carries raw bytes: $(LC_ALL=C grep -c '[^ -~]' "$work/random-bytes.err") lines"
elif [ "$(wc -L < "$work/random-bytes.err")" -gt 700 ]; then
  fail "random bytes: a line of $(wc -L < "$work/random-bytes.err") bytes on standard error"
else
  pass "random bytes, C locale: standard error all printable"
fi
if LC_ALL=C.UTF-8 locale charmap 2> /dev/null | grep -q UTF-8; then
  LC_ALL=C.UTF-8 setsid "$ours" < "$work/random-bytes" > /dev/null 2> "$work/random-bytes.err"
  if LC_ALL=C grep -q -P '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]' "$work/random-bytes.err"; then
    fail "random bytes, UTF-8: a control byte on standard error"
  else
    pass "random bytes, UTF-8 locale: no control byte on standard error"
  fi
fi

# A 20 MB word is cut in its message, which says its size.
head -c 20000000 /dev/zero | tr '\0' 7 > "$work/long-word"
printf 'x\n6\n' >> "$work/long-word"
run long "$ours" "$work/long-word"
if [ "$(cat "$work/long.out")" = "6: 2 3" ] && [ "$(wc -c < "$work/long.err")" -lt 300 ] &&
  grep -q "^tul-factor: '7*'\.\.\. (20000001 bytes): " "$work/long.err"; then
  pass "a 20 MB word: cut in its message, with its size"
else
  fail "a 20 MB word: $(head -c 300 "$work/long.err")"
fi

# A NUL inside a word: factor ends the word there and drops the rest; ours
# refuses the word and shows it whole, the NUL escaped.
printf '12\0\n12\0abc 5\n' > "$work/nul"
run nul "$ours" "$work/nul"
if [ "$(cat "$work/nul.out")" = "5: 5" ] && [ "$(cat "$work/nul.status")" = 1 ] &&
  [[ "$(cat "$work/nul.err")" == "tul-factor: '12\\000': not a whole number"*"
tul-factor: '12\\000abc': not a whole number"* ]]; then
  pass "a NUL inside a word: the word refused and shown whole"
else
  fail "a NUL inside a word: $(cat "$work/nul.out" "$work/nul.err")"
fi

# Input that cannot be read: factor 9.1 ends silently with status 0; ours
# says so, with status 1.
setsid "$ours" < / > "$work/unreadable.out" 2> "$work/unreadable.err"
status=$?
if [ "$status" -eq 1 ] && grep -q '^tul-factor: read error: ' "$work/unreadable.err"; then
  pass "unreadable input: a read error, status 1"
else
  fail "unreadable input: status $status, $(cat "$work/unreadable.err")"
fi

# The exponent form: factor's repeated primes joined into p^e.
exponents() {
  awk '{ line = $1; for (i = 2; i <= NF; i = j) { for (j = i; j <= NF && $j == $i; ++j) {}
         line = line " " $i (j - i > 1 ? "^" (j - i) : "") } print line }'
}
"$theirs" "${values[@]}" | exponents > "$work/expected-exponents"
for option in -h --exponents; do
  if "$ours" "$option" "${values[@]}" | cmp -s - "$work/expected-exponents" &&
    "$ours" "$option" < "$work/words" | cmp -s - "$work/expected-exponents"; then
    pass "$option"
  else
    fail "$option: $("$ours" "$option" 360 1024)"
  fi
done

# Its own options: help and version on standard output with status 0, an
# unknown option refused with status 1 and nothing factored, the benchmark's
# option on standard error alone and not in the help.
check_option() {
  local name=$1 expected_status=$2 stream=$3 pattern=$4
  shift 4
  run option "$ours" "$work/words" "$@"
  if [ "$(cat "$work/option.status")" != "$expected_status" ]; then
    fail "$name: status $(cat "$work/option.status")"
  elif ! grep -q -- "$pattern" "$work/option.$stream"; then
    fail "$name: $(cat "$work/option.out" "$work/option.err")"
  else
    pass "$name"
  fi
}
check_option "--help" 0 out '^Usage: tul-factor ' --help 360
check_option "--version" 0 out '^tul-factor (TUL) [0-9]' --version
check_option "--version's licence lines" 0 out '^There is NO WARRANTY' --vers
check_option "an unknown option" 1 err "^tul-factor: unrecognized option '--nonesuch'" --nonesuch 360
[ -s "$work/option.out" ] && fail "an unknown option: something was factored"

# Options as factor reads them (the ones that factor 9.1 has): abbreviations,
# permutation, "--", and the messages for wrong ones, under our name.
check_option "an abbreviated option" 0 out '^Usage: tul-factor ' --hel
check_option "an option after a number" 0 out '^tul-factor (TUL) ' 360 --vers
same "\"--\" after a number" "$work/empty" 360 -- 12
same "-- before a negative number" "$work/empty" 6 -- -5 35
for wrong in -5 -x --nonesuch --help=yes --version=2 -; do
  run wrong.ours "$ours" "$work/empty" "$wrong" 12
  run wrong.theirs "$theirs" "$work/empty" "$wrong" 12
  theirs_message=$(sed "s|^$theirs: |tul-factor: |; s|'$theirs --help'|'tul-factor --help'|" "$work/wrong.theirs.err")
  if [ "$(cat "$work/wrong.ours.err")" != "$theirs_message" ] && [ "$wrong" != - ]; then
    fail "option $wrong: $(cat "$work/wrong.ours.err"), factor's $theirs_message"
  elif ! cmp -s "$work/wrong.ours.status" "$work/wrong.theirs.status" || ! cmp -s "$work/wrong.ours.out" "$work/wrong.theirs.out"; then
    fail "option $wrong: status $(cat "$work/wrong.ours.status"), factor's $(cat "$work/wrong.theirs.status")"
  else
    pass "option $wrong as factor takes it"
  fi
done

# A failed write of the help or the version: status 1 and a message, as
# factor has it, both into a full device and into a closed output.
for option in --help --version; do
  setsid "$ours" "$option" > /dev/full 2> "$work/full.err"
  full=$?
  setsid "$ours" "$option" >&- 2> "$work/closed.err"
  closed=$?
  if [ $full -eq 1 ] && [ $closed -eq 1 ] && grep -q '^tul-factor: write error: ' "$work/full.err" &&
    grep -q '^tul-factor: write error: ' "$work/closed.err"; then
    pass "$option into a failing output: status 1 and a message"
  else
    fail "$option into a failing output: status $full and $closed, $(cat "$work/full.err" "$work/closed.err")"
  fi
done
check_option "--engine-time on standard error alone" 0 err '^internal_ns=[0-9]*$' --engine-time
"$theirs" < "$work/words" | cmp -s - "$work/option.out" || fail "--engine-time changes the output"
"$ours" --help | grep -q engine && fail "--help names the benchmark's option"
run plain "$ours" "$work/words"
[ -s "$work/plain.err" ] && fail "standard error without --engine-time: $(cat "$work/plain.err")"

# A failed write is a failure.
setsid "$ours" 360 > /dev/full 2> "$work/full.err"
status=$?
if [ "$status" -eq 1 ] && grep -q '^tul-factor: write error: ' "$work/full.err"; then
  pass "a failed write: status 1 and a message"
else
  fail "a failed write: status $status, $(cat "$work/full.err")"
fi

# An endless input into a failing output: the run stops at the failure.
yes 360 | setsid timeout 20 "$ours" > /dev/full 2> "$work/endless.err"
status=${PIPESTATUS[1]}
if [ "$status" -eq 1 ] && grep -q '^tul-factor: write error: ' "$work/endless.err"; then
  pass "endless input, failing output: stops with status 1"
else
  fail "endless input, failing output: status $status (124: it went on), $(head -2 "$work/endless.err")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures tul-factor checks failed"
  exit 1
fi
echo "all tul-factor checks passed"
