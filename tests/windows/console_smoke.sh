#!/usr/bin/env bash
# tul.exe on a console: wine's console drawn in a tmux pane of its own server.
# The screen is cleared, the prompt shows, a typed line gets its answer, the
# run waits at the closing prompt until a key arrives, and the status is right,
# Ctrl+C's included.
# Then, in one console shared with cmd: the key that ends the wait is taken
# with what was typed behind it, and only typing after the run reaches the
# next program; the full blocks show on a UTF-8 console (code page 65001)
# too. Last, the Windows unit test of the key taking, which needs a console,
# runs on this one.
# Usage: console_smoke.sh WINDOWS_PROGRAM
# wine must be ready: WINEPREFIX set up, WINEDEBUG=-all, no DISPLAY.
set -uo pipefail
# The pane, and so the full blocks wine draws, is read as UTF-8.
export LC_ALL=C.UTF-8

windows_program=$(realpath "$1")
work=$(mktemp -d)
# The server outlives each case's session, so the next new-session cannot meet
# a server that is still on its way out.
printf 'set -g exit-empty off\n' > "$work/tmux.conf"
tmux_server=(tmux -L "tul-console-smoke-$$" -f "$work/tmux.conf")
trap '"${tmux_server[@]}" kill-server 2> /dev/null; rm -rf "$work"' EXIT

screen() { "${tmux_server[@]}" capture-pane -p -t smoke; }

# Waits for text on the screen; the bound only keeps a broken run from hanging.
await_text() {
  for _ in $(seq 300); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

await_status() {
  for _ in $(seq 300); do
    [ -s "$work/status" ] && return 0
    sleep 0.1
  done
  return 1
}

failures=0
fail() {
  echo "FAIL $1: $2"
  echo "--- screen:"
  screen
  failures=$((failures + 1))
}

# Name, the typed line, the text of the answer, the key that ends the wait, the
# status, and whether that key is typed ahead together with the line. Ctrl+C
# ends the process with STATUS_CONTROL_C_EXIT, 0xC000013A, of which wine
# passes on the low byte, 58.
cases=(
  "report|360|       2 elevato a 3 x|F1|0|no"
  "prime|97|E' UN NUMERO PRIMO!|Left|0|no"
  "input error|abc| ERRORE DI INPUT!|x|1|no"
  "key typed ahead|360|       2 elevato a 3 x|y|0|yes"
  "Ctrl+C in the wait|360|       2 elevato a 3 x|C-c|58|no"
)

# After the prompt: the line, the answer, and the key that ends the run.
answer_and_end() {
  local line=$1 answer=$2 key=$3 status=$4 ahead=$5
  if [ "$ahead" = yes ]; then
    "${tmux_server[@]}" send-keys -t smoke "$line" Enter "$key"
  else
    "${tmux_server[@]}" send-keys -t smoke "$line" Enter
  fi
  if ! await_text "$answer" || ! await_text "Premere un tasto qualsiasi per terminare..."; then
    echo "no answer to $line"
    return
  fi
  if [ "$ahead" = no ]; then
    sleep 1
    if [ -e "$work/status" ]; then
      echo "the run ended before a key was pressed"
      return
    fi
    "${tmux_server[@]}" send-keys -t smoke "$key"
  fi
  if ! await_status; then
    echo "key $key did not end the run"
  elif [ "$(cat "$work/status")" != "$status" ]; then
    echo "exit status $(cat "$work/status"), expected $status"
  fi
}

for entry in "${cases[@]}"; do
  IFS='|' read -r name line answer key status ahead <<< "$entry"
  rm -f "$work/status"
  # Text left on the screen beforehand, which the clear must take away.
  "${tmux_server[@]}" new-session -d -s smoke -x 80 -y 40 \
    "printf 'LEFT OVER\n'; wine '$windows_program'; echo \$? > '$work/status'; sleep 600"
  if ! await_text "Immettere un intero positivo"; then
    fail "$name" "no prompt"
  elif screen | grep -qF "LEFT OVER"; then
    fail "$name" "the screen was not cleared"
  elif [ "$(screen | head -1)" != "" ] || ! screen | sed -n 5p | grep -qF $'\xe2\x96\x88'; then
    fail "$name" "the title screen does not start at the top-left corner"
  else
    problem=$(answer_and_end "$line" "$answer" "$key" "$status" "$ahead")
    if [ -n "$problem" ]; then
      fail "$name" "$problem"
    else
      echo "ok   $name (key $key, status $status)"
    fi
  fi
  "${tmux_server[@]}" kill-session -t smoke 2> /dev/null
done

# In one console: chcp, tul.exe, then cmd's own prompt, which reads a line as
# the next program on the console. The key ending the wait and a line pasted
# behind it come at once: neither may reach set /p, which must get the line
# typed once it asks, and that alone.
windows_path=$(winepath -w "$windows_program")
for key in x Enter; do
  name="key $key taken and the paste behind it discarded, on code page 65001"
  rm -f "$work/status"
  "${tmux_server[@]}" new-session -d -s smoke -x 80 -y 40 \
    "wine cmd /c 'chcp 65001 > nul & $windows_path & set /p N=Name? & echo [%N%]'; echo \$? > '$work/status'; sleep 600"
  if ! await_text "Immettere un intero positivo"; then
    fail "$name" "no prompt"
  elif ! screen | sed -n 5p | grep -qF $'\xe2\x96\x88\xe2\x96\x88'; then
    fail "$name" "the full blocks do not show"
  else
    "${tmux_server[@]}" send-keys -t smoke 360 Enter
    if ! await_text "Premere un tasto qualsiasi per terminare..."; then
      fail "$name" "no closing prompt"
    else
      "${tmux_server[@]}" send-keys -t smoke "$key" pasted Enter
      if ! await_text "Name?"; then
        fail "$name" "tul.exe did not end"
      else
        "${tmux_server[@]}" send-keys -t smoke abc Enter
      fi
      if ! await_status; then
        fail "$name" "the console's programs did not end"
      elif ! screen | grep -qxF "[abc]"; then
        fail "$name" "set /p did not get the line abc alone"
      else
        echo "ok   $name"
      fi
    fi
  fi
  "${tmux_server[@]}" kill-session -t smoke 2> /dev/null
done

key_test=$(dirname "$windows_program")/tests/windows/tul_windows_tests.exe
rm -f "$work/status"
"${tmux_server[@]}" new-session -d -s smoke -x 80 -y 40 \
  "wine '$key_test' --gtest_filter='KeyTaking.*' > '$work/key_test' 2>&1; echo \$? > '$work/status'; sleep 600"
if ! await_status; then
  fail "key taking unit test" "did not end"
elif [ "$(cat "$work/status")" != 0 ] || ! grep -qF "[  PASSED  ] 1 test" "$work/key_test" ||
  grep -qF SKIPPED "$work/key_test"; then
  cat "$work/key_test"
  fail "key taking unit test" "failed or skipped"
else
  echo "ok   key taking unit test on the console"
fi
"${tmux_server[@]}" kill-session -t smoke 2> /dev/null

if [ "$failures" -gt 0 ]; then
  echo "$failures console runs of tul.exe failed"
  exit 1
fi
echo "all console runs of tul.exe behave"
