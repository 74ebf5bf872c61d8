#!/usr/bin/env bash
# The Windows zip of a build tree: its name, its file list, and its tul.exe,
# unpacked into a temporary folder, running a report through a pipe under
# wine. Usage: check_zip.sh BUILD_DIR
# wine must be ready: WINEPREFIX set up, WINEDEBUG=-all, no DISPLAY.
set -uo pipefail
build=${1:?usage: check_zip.sh BUILD_DIR}
. "$(dirname "$0")/package_checks.sh"

version=$(package_version "$build")
folder=tul-$version-win64
zip=$(realpath "$build/$folder.zip") || { echo "FAIL no zip $build/$folder.zip"; exit 1; }
pass "zip $folder.zip"

expected_files="$folder/LICENSE
$folder/README.md
$folder/tul.exe"
files=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
if [ "$files" = "$expected_files" ]; then
  pass "file list"
else
  fail "file list:"$'\n'"$files"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
check_run "tul.exe from the zip reports 360" 0 wine "$unpacked/$folder/tul.exe"
finish
