#!/usr/bin/env bash
# The scalar fallback of a release build: tul-factor under qemu-x86_64, whose
# default CPU has no AVX-512, must give coreutils factor's answers without
# executing an instruction that CPU lacks (qemu would stop it with SIGILL),
# and the CPU check must report the vector lanes absent there.
# Usage: tests/qemu/fallback_test.sh BUILD_DIR   (exit 77: skipped)
set -uo pipefail
build=$1
if ! command -v qemu-x86_64 > /dev/null || ! command -v factor > /dev/null; then
  echo "qemu fallback test skipped: needs qemu-x86_64 (Debian qemu-user) and coreutils factor"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# qemu64 has neither AVX nor AVX-512: there the CPU check must report the
# vector lanes absent, and the lanes' tests skip without running one of their
# instructions.
if ! qemu-x86_64 -cpu qemu64 "$build/tests/engine/tul_engine_tests" --gtest_filter='VectorLanesTest.*:LanePathTest.*' \
  > "$work/lanes" 2>&1 || ! grep -q "vector lanes skipped" "$work/lanes"; then
  echo "FAIL the CPU check under qemu-x86_64 -cpu qemu64 does not report the vector lanes absent:"
  tail -n 10 "$work/lanes"
  status=1
fi

for class in semiprime top unbalanced random full; do
  "$build/tul-make-input-set" "$class" 400 7 > "$work/$class.txt"
  factor < "$work/$class.txt" > "$work/$class.expected"
  if ! qemu-x86_64 "$build/tul-factor" < "$work/$class.txt" > "$work/$class.out" 2> "$work/$class.err"; then
    echo "FAIL tul-factor under qemu-x86_64 on the $class set:"
    head -n 5 "$work/$class.err"
    status=1
  elif ! cmp -s "$work/$class.out" "$work/$class.expected"; then
    echo "FAIL tul-factor under qemu-x86_64 differs from factor on the $class set:"
    diff "$work/$class.out" "$work/$class.expected" | head -n 5
    status=1
  fi
done
[ $status -eq 0 ] && echo "tul-factor under qemu-x86_64 (no AVX-512) agrees with factor on every set"
exit $status
