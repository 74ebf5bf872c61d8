#!/usr/bin/env bash
# Whole runs of tul.exe under wine against the Linux program, both through
# pipes in a session without a terminal: the same exit status and the same
# bytes, except that the Linux program writes the full block as UTF-8 where
# the Windows console takes the single code page byte 219. Then the runs that
# lose their output (status 2 and the line on standard error), the read
# error, --help and --version, and a run that leaves the rest of its input
# file to the next reader.
# Usage: compare_pipe_runs.sh LINUX_PROGRAM WINDOWS_PROGRAM
# wine must be ready: WINEPREFIX set up, WINEDEBUG=-all, no DISPLAY.
set -uo pipefail
. "$(dirname "$0")/../support/run_verdict.sh"
. "$(dirname "$0")/../support/pipe_cases.sh"

linux_program=$1
windows_program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A run that never ends is a failure too, not a stalled test suite.
run() { setsid -w timeout -k 5 60 "$@" < "$work/input" 2> /dev/null; }

failures=0
for entry in "${pipe_cases[@]}"; do
  name=${entry%%|*}
  format=${entry#*|}
  printf "$format" > "$work/input"
  LC_ALL=C.UTF-8 run "$linux_program" > "$work/linux"
  linux_status=$?
  run wine "$windows_program" > "$work/windows"
  windows_status=$?
  LC_ALL=C sed 's/\xe2\x96\x88/\xdb/g' "$work/linux" > "$work/expected"

  problem=$(run_problem "$work/expected" "$linux_status" "$work/windows" "$windows_status" 60)
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    failures=$((failures + 1))
  else
    echo "ok   $name (status $windows_status)"
  fi
done

# A lost output: status 2 and the reason on standard error.
printf '360\n' > "$work/input"
for output in /dev/full closed; do
  if [ "$output" = closed ]; then
    setsid -w timeout -k 5 60 wine "$windows_program" < "$work/input" 2> "$work/errors" >&-
  else
    setsid -w timeout -k 5 60 wine "$windows_program" < "$work/input" 2> "$work/errors" > "$output"
  fi
  status=$?
  if [ "$status" != 2 ] || ! grep -q '^tul: write error: .' "$work/errors"; then
    echo "FAIL output $output: status $status, standard error: $(cat "$work/errors")"
    failures=$((failures + 1))
  else
    echo "ok   output $output (status 2, $(tr -d '\r' < "$work/errors"))"
  fi
done

# The end of a pipe or a file is no read error; input that cannot be read is
# one, named on standard error, with the input error's status.
for input in pipe /dev/null file; do
  case $input in
    pipe) printf '360\n' | setsid -w timeout -k 5 60 wine "$windows_program" > /dev/null 2> "$work/errors" ;;
    /dev/null) setsid -w timeout -k 5 60 wine "$windows_program" < /dev/null > /dev/null 2> "$work/errors" ;;
    file) printf '97' > "$work/input"
      setsid -w timeout -k 5 60 wine "$windows_program" < "$work/input" > /dev/null 2> "$work/errors" ;;
  esac
  if [ -s "$work/errors" ]; then
    echo "FAIL input from $input: standard error: $(cat "$work/errors")"
    failures=$((failures + 1))
  else
    echo "ok   input from $input: nothing on standard error"
  fi
done
setsid -w timeout -k 5 60 wine "$windows_program" < / > /dev/null 2> "$work/errors"
status=$?
if [ "$status" != 1 ] || ! grep -q '^tul: read error: .' "$work/errors"; then
  echo "FAIL input a directory: status $status, standard error: $(cat "$work/errors")"
  failures=$((failures + 1))
else
  echo "ok   input a directory (status 1, $(tr -d '\r' < "$work/errors"))"
fi

# --help and --version: the Linux program's text with CR LF line ends, status
# 0; status 1 when it cannot be written.
for option in --help --version; do
  "$linux_program" "$option" | sed 's/$/\r/' > "$work/expected"
  setsid -w timeout -k 5 60 wine "$windows_program" "$option" > "$work/windows" 2> /dev/null
  status=$?
  setsid -w timeout -k 5 60 wine "$windows_program" "$option" > /dev/full 2> "$work/errors"
  full_status=$?
  if [ "$status" != 0 ] || ! cmp -s "$work/expected" "$work/windows"; then
    echo "FAIL $option: status $status, output $(printf '%q' "$(cat "$work/windows")")"
    failures=$((failures + 1))
  elif [ "$full_status" != 1 ] || ! grep -q '^tul: write error: .' "$work/errors"; then
    echo "FAIL $option > /dev/full: status $full_status, standard error: $(cat "$work/errors")"
    failures=$((failures + 1))
  else
    echo "ok   $option (status 0; 1 when it cannot be written)"
  fi
done

# { tul; cat; } < file
printf '360\r\nthe rest\r\n' > "$work/input"
rest=$( { setsid -w timeout -k 5 60 wine "$windows_program" > /dev/null 2>&1; cat; } < "$work/input")
if [ "$rest" != $'the rest\r' ]; then
  echo "FAIL input file: the next reader got $(printf '%q' "$rest")"
  failures=$((failures + 1))
else
  echo "ok   input file: the rest left to the next reader"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures pipe runs of tul.exe went wrong"
  exit 1
fi
echo "all pipe runs of tul.exe match the Linux program and lose nothing"
