#!/usr/bin/env bash
# `cmake --install` of a build tree into a temporary prefix: the program, its
# manual page and the copyright file, and nothing else.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
. "$(dirname "$0")/package_checks.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" > /dev/null; then
  echo "FAIL cmake --install $build"
  exit 1
fi
expected_files='bin/tul
share/doc/tul/copyright
share/man/man1/tul.1'
files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$files" = "$expected_files" ]; then
  pass "installed files"
else
  fail "installed files:"$'\n'"$files"
fi
check_run "installed tul reports 360" 0 "$prefix/bin/tul"
if grep -q "^\.TH TUL 1 .* \"tul $(package_version "$build")\"" "$prefix/share/man/man1/tul.1"; then
  pass "manual page of this version"
else
  fail "the manual page does not name version $(package_version "$build")"
fi
finish
