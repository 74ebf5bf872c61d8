#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file that a
# configured build tree compiles; any finding fails the run.
# Usage: tests/lint/run_clang_tidy.sh BUILD_DIR [JOBS]   (CLANG_TIDY picks the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tests/lint/run_clang_tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
tidy=${CLANG_TIDY:-clang-tidy}

# A source that two targets compile alike (the engine tests, built for both
# lane paths) is linted once: the database keeps one entry of each command,
# the object file aside. CMake writes each entry as lines of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '
  /^\{/ { block = ""; key = "" }
  { block = block $0 "\n" }
  /^  "(directory|command)":/ { line = $0; gsub(/ -o [^ ]+/, "", line); key = key line }
  /^\},?$/ {
    if (key in seen) next
    seen[key] = 1
    sub(/\},?\n$/, "}", block)
    printf "%s%s", (count++ ? ",\n" : "[\n"), block
  }
  END { print (count ? "\n]" : "[]") }
' "$build/compile_commands.json" > "$work/compile_commands.json"

# CMake writes one "file" line per compiled source; sources the build tree
# generates for itself are not ours to lint.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$work/compile_commands.json" |
  grep -v "^$(cd "$build" && pwd)/" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "lint: no sources in $build/compile_commands.json" >&2; exit 1; }

# Warnings from system headers are counted but not shown; the count is noise.
set +e
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 1 "$tidy" -p "$work" --quiet 2>&1 |
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
codes=("${PIPESTATUS[@]}")
set -e
if [ "${codes[1]}" -ne 0 ]; then
  echo
  echo "lint: clang-tidy found faults (checks in .clang-tidy)" >&2
  exit 1
fi
echo "lint: ${#files[@]} files, no findings"
