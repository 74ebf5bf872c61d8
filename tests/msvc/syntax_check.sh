#!/usr/bin/env bash
# Checks the Windows program's sources as MSVC would see them, with clang in
# MSVC-compatible mode (x64 and ARM64) and the project's warnings as errors:
# once as clang-cl sees them (with unsigned __int128) and once as cl.exe does
# (without it, so the _umul128 and __umulh paths are compiled). There is no
# Windows SDK here, so MinGW-w64's headers stand in for it; this checks the
# syntax, the LLP64 types and the MSVC branches, not a build or a run. The
# developer tools in bench/ are left out: MinGW's time.h does not parse in
# MSVC mode.
# Usage: tests/msvc/syntax_check.sh
set -uo pipefail
cd "$(dirname "$0")/../.."

# The skip line names only what is missing here.
missing=()
command -v clang++ > /dev/null || missing+=("clang++ (Debian clang)")
# MinGW-w64's C++ headers, of whichever version of its g++ is installed.
mingw=$(compgen -G "/usr/lib/gcc/x86_64-w64-mingw32/*-posix" | sort -V | tail -n 1)
if ! command -v x86_64-w64-mingw32-g++-posix > /dev/null || [ ! -d "$mingw/include/c++" ]; then
  missing+=("MinGW-w64's g++ and C++ headers (Debian g++-mingw-w64-x86-64-posix)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  needs=${missing[0]}
  [ ${#missing[@]} -eq 1 ] || needs+=" and ${missing[1]}"
  echo "MSVC syntax check skipped: needs $needs"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# MinGW's headers define __SIZEOF_INT128__ again, so it is dropped after them.
cat > "$work/without_int128.hpp" << 'PRELUDE'
#include <bit>
#include <cstdint>
#undef __SIZEOF_INT128__
PRELUDE
# MinGW's _mingw.h defines __MINGW_IMPORT only where __declspec is a macro, as
# under gcc; clang's MSVC mode has it as a keyword, so time.h (which <atomic>
# reaches through the thread headers) would not parse. MSVC's own headers have
# no such gap.
cat > "$work/mingw_import.hpp" << 'PRELUDE'
#include <_mingw.h>
#ifndef __MINGW_IMPORT
#define __MINGW_IMPORT extern __declspec(dllimport)
#endif
PRELUDE
# MinGW's x86-64 intrin.h has no ARM64 intrinsics; this is MSVC's declaration.
cat > "$work/arm64_intrinsics.hpp" << 'PRELUDE'
extern "C" unsigned __int64 __umulh(unsigned __int64, unsigned __int64);
PRELUDE

# MinGW's headers take the GNU spellings when __GNUC__ is defined, and its C++
# library needs __STRICT_ANSI__ for a strict standard mode.
flags=(-std=c++20 -fms-compatibility -fms-extensions -fgnuc-version=4.2.1 -D__STRICT_ANSI__
  -Wall -Wextra -Wpedantic -Werror -fsyntax-only -nostdinc++
  -isystem "$mingw/include/c++" -isystem "$mingw/include/c++/x86_64-w64-mingw32"
  -isystem /usr/x86_64-w64-mingw32/include -include "$work/mingw_import.hpp" -I.
  -DTUL_VERSION='"0.0.0"')  # as CMake defines it for the dialogue's sources
# The program's sources as CMake lists them for a Windows build, configured
# with the MinGW-w64 toolchain file but not built (so wine is not needed).
if ! cmake -S . -B build-msvc-check -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTUL_WINE=unused \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTUL_BUILD_TESTS=OFF -DTUL_BUILD_BENCH=OFF > "$work/configure" 2>&1; then
  echo "FAIL the Windows build does not configure:"
  tail -n 20 "$work/configure"
  exit 1
fi
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' build-msvc-check/compile_commands.json |
  grep -E "/(factor|report|dialogue|console)/" | sort -u)

# One target as one compiler sees it: each failing source is named in the
# group's own file, so that the four groups can run at once.
check_group() {
  local target=$1 compiler=$2 source extra=()
  if [ "$compiler" = cl ]; then
    extra=(-include "$work/without_int128.hpp")
    [ "$target" = aarch64-pc-windows-msvc ] && extra+=(-include "$work/arm64_intrinsics.hpp")
  fi
  for source in "${sources[@]}"; do
    if ! clang++ --target="$target" "${flags[@]}" "${extra[@]}" "$source" > "$work/$target.$compiler.out" 2>&1; then
      echo "FAIL $source for $target as $compiler sees it:"
      head -n 20 "$work/$target.$compiler.out"
    fi
  done > "$work/$target.$compiler.failures"
}

groups=0
for target in x86_64-pc-windows-msvc aarch64-pc-windows-msvc; do
  for compiler in clang-cl cl; do
    check_group "$target" "$compiler" &
    groups=$((groups + 1))
  done
done
wait

failures=$(cat "$work"/*.failures | grep -c '^FAIL')
cat "$work"/*.failures
if [ "$failures" -gt 0 ]; then
  echo "$failures of $((groups * ${#sources[@]})) MSVC syntax checks failed"
  exit 1
fi
echo "all $((groups * ${#sources[@]})) MSVC syntax checks passed (${#sources[@]} sources, x64 and ARM64, with and without __int128)"
