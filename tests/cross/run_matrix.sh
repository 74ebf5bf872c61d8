#!/usr/bin/env bash
# The Linux cross matrix: for each target a static cross build, run under
# qemu-user: the unit, engine and tul-factor suites, tul-factor against
# coreutils factor on every input class, and whole runs of tul through pipes
# against the host's program. The i686 suites also run natively on an x86-64 machine.
# Usage: tests/cross/run_matrix.sh HOST_PROGRAM [TARGET...]
#   TARGET is aarch64, armhf, i686 or s390x (default: all four); JOBS sets
#   the build's parallel jobs, unless it runs under make -j, whose job slots
#   the build then shares.
set -uo pipefail
cd "$(dirname "$0")/../.."

host_program=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(aarch64 armhf i686 s390x)
parallel=(-j "${JOBS:-$(nproc)}")
[[ ${MAKEFLAGS:-} == *jobserver* ]] && parallel=()
values=3000

triple() {
  case $1 in
    aarch64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    i686) echo i686-linux-gnu ;;
    s390x) echo s390x-linux-gnu ;;
    *) return 1 ;;
  esac
}

emulator() {
  case $1 in
    armhf) echo qemu-arm ;;
    i686) echo qemu-i386 ;;
    *) echo "qemu-$1" ;;
  esac
}

# Runs a step, its output kept in the log and shown only when it fails.
step() {
  local what=$1
  shift
  if ! "$@" >> "$log" 2>&1; then
    echo "FAIL $target: $what (log: $log)"
    tail -n 30 "$log"
    return 1
  fi
}

batch_matches_factor() {
  local class set_file
  for class in random semiprime prime unbalanced; do
    set_file="$build/$class.txt"
    "$qemu" "$build/tul-make-input-set" "$class" "$values" 1 > "$set_file" || return 1
    factor < "$set_file" > "$build/$class.factor" || return 1
    "$qemu" "$build/tul-factor" < "$set_file" 2> /dev/null > "$build/$class.batch" || return 1
    cmp "$build/$class.factor" "$build/$class.batch" || return 1
    echo "tul-factor matches factor on $values $class values"
  done
}

# glibc converts into sets such as ISO-8859-1 through modules that it loads
# at run time, built for the machine's own architecture; a static program for
# another target cannot load them and falls back to the stand-ins. The
# conversion tests are left out here: the pipe runs still compare the UTF-8
# and ASCII output, which glibc has built in.
unit_filter=--gtest_filter=-LocaleCharset.*

run_target() {
  local toolchain=cmake/$(triple "$target").cmake
  build=build-cross-$target
  qemu=$(emulator "$target")
  mkdir -p "$build"
  log=$build/matrix.log
  : > "$log"
  # At -O2, as Debian builds its packages on these architectures: the ECM
  # templates take g++ half the time they take at -O3 (find_factor.cpp 37 s
  # against 79 s for armhf), and the x86-64 trees keep testing -O3.
  step "configure" cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTUL_WERROR=ON -DTUL_BUILD_TESTS=ON -DTUL_BUILD_BENCH=OFF || return 1
  step "build" cmake --build "$build" "${parallel[@]}" \
    --target tul tul-factor tul-make-input-set tul_unit_tests tul_engine_tests tul_batch_tests || return 1
  step "unit tests under $qemu" "$qemu" "$build/tests/unit/tul_unit_tests" "$unit_filter" || return 1
  step "engine tests under $qemu" "$qemu" "$build/tests/engine/tul_engine_tests" || return 1
  if [ "$target" = i686 ] && [ "$(uname -m)" = x86_64 ]; then
    step "unit tests run natively" "$build/tests/unit/tul_unit_tests" "$unit_filter" || return 1
    step "engine tests run natively" "$build/tests/engine/tul_engine_tests" || return 1
  fi
  step "tul-factor against factor" batch_matches_factor || return 1
  local run_with=("$qemu")
  # The host's compiled locales are in its own byte order, which a big-endian
  # target cannot read: it gets a C.UTF-8 compiled for it, as its own system
  # would have.
  if [ "$target" = s390x ]; then
    mkdir -p "$build/locale"
    step "big-endian C.UTF-8" localedef --big-endian -i C -f UTF-8 "$build/locale/C.UTF-8" || return 1
    run_with+=(-E "LOCPATH=$PWD/$build/locale")
  fi
  # The word parser reads eight bytes at a time: on a big-endian target too.
  step "tul-factor's parts under $qemu" "${run_with[@]}" "$build/tests/batch/tul_batch_tests" || return 1
  step "pipe runs against $host_program" \
    tests/cross/compare_pipe_runs.sh "$host_program" "$build/tul" "${run_with[@]}" || return 1
  echo "ok   $target: unit, engine and tul-factor suites, tul-factor on $values values of each class, pipe runs"
}

failures=0
for target in "${targets[@]}"; do
  if ! compiler=$(triple "$target")-g++; then
    echo "FAIL unknown target $target"
    failures=$((failures + 1))
  elif ! command -v "$compiler" > /dev/null; then
    echo "test-cross $target skipped: needs $compiler (Debian g++-$(triple "$target"))"
  elif ! command -v "$(emulator "$target")" > /dev/null; then
    echo "test-cross $target skipped: needs $(emulator "$target") (Debian qemu-user)"
  elif [ "$target" = s390x ] && [ ! -f /usr/share/i18n/charmaps/UTF-8.gz ]; then
    echo "test-cross s390x skipped: needs the locale sources for localedef (Debian locales)"
  elif [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "test-cross $target skipped: needs the GoogleTest sources in /usr/src/googletest (Debian googletest)"
  elif ! run_target; then
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
