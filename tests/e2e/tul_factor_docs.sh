#!/usr/bin/env bash
# The examples of tul-factor in README.md and its manual page, run: each
# "$ " command of the README's tul-factor section and of the page's EXAMPLES
# gives the lines printed under it, and the messages the texts quote are the
# program's own.
# Usage: tul_factor_docs.sh SOURCE_DIR TUL_FACTOR
set -uo pipefail
source_dir=${1:?usage: tul_factor_docs.sh SOURCE_DIR TUL_FACTOR}
program=${2:?usage: tul_factor_docs.sh SOURCE_DIR TUL_FACTOR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(realpath "$program")" "$work/bin/tul-factor"
export PATH="$work/bin:$PATH" LC_ALL=C
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# check_examples NAME: runs each "$ command" line of standard input and
# compares what it prints with the lines under it.
check_examples() {
  local name=$1 count=0 command='' expected=''
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      [ -n "$command" ] && run_example "$name" "$command" "$expected"
      command=${line#\$ } expected=
      count=$((count + 1))
    elif [ -n "$command" ]; then
      expected+="$line"$'\n'
    fi
  done
  [ -n "$command" ] && run_example "$name" "$command" "$expected"
  [ $count -gt 0 ] || fail "$name: no example found"
}
run_example() {
  local got
  got=$(setsid bash -c "$2" < /dev/null 2>&1)$'\n'
  [ "$got" = "$3" ] || fail "$1: $2 gives"$'\n'"$got"$'instead of\n'"$3"
}

# README: the indented block under "### tul-factor".
sed -n '/^### tul-factor/,/^###* /p' "$source_dir/README.md" | sed -n 's/^    //p' | check_examples README.md

# The manual page: the lines between .EX and .EE of EXAMPLES, unescaped.
man_text=$(sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$source_dir/docs/tul-factor.1.in" | sed -n '/^\.EX/,/^\.EE/p' |
  grep -v '^\.E[XE]' | sed 's/\\-/-/g')
check_examples tul-factor.1 <<< "$man_text"

# The message the page quotes, and the escaped word the README quotes; a
# build that stops at a largest number names the range after the message.
range=$(setsid tul-factor x 2>&1 | sed -n 's/^tul-factor: .x.: not a whole number//p')
quoted=$(sed -n 's/^tul\\-factor: \\(aq\(.*\)\\(aq: not a whole.*/\1/p' "$source_dir/docs/tul-factor.1.in")
expected=$(sed -n '/not a whole number/s/^tul\\-factor: /tul-factor: /p' "$source_dir/docs/tul-factor.1.in" |
  sed 's/\\(aq/'"'"'/g')
if [ -z "$quoted" ] || [ "$(setsid tul-factor "$quoted" 2>&1)" != "$expected$range" ]; then
  fail "the page's message: $(setsid tul-factor "$quoted" 2>&1), the page: $expected"
fi
if ! grep -qF "(\`'\\001\\033[31m'\`)" "$source_dir/README.md" ||
  [ "$(printf '\001\033[31m\n' | setsid tul-factor 2>&1)" != \
    "tul-factor: '\\001\\033[31m': not a whole number$range" ]; then
  fail "README's escaped word: $(printf '\001\033[31m\n' | setsid tul-factor 2>&1 | od -c | head -2)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures checks of tul-factor's docs failed"
  exit 1
fi
echo "the examples of tul-factor's docs hold"
