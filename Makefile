# Drives the CMake builds: the release program, the test suites, the
# benchmarks and the packages. Each build tree is configured by exactly one
# target with one set of options and builds only what its target runs, so
# any -j is safe.
JOBS ?= $(shell nproc)
# The first of the given compilers that is installed.
first_found = $(firstword $(foreach compiler,$(1),$(if $(shell command -v $(compiler)),$(compiler))))
# clang++ builds the faster engine; g++ then builds the sanitizer suite, so
# both compilers are tested.
CXX_RELEASE ?= $(call first_found,clang++ g++)
CXX_SANITIZE ?= $(if $(filter clang++,$(CXX_RELEASE)),g++,clang++)
CXX_FUZZ ?= clang++
# Warnings are errors in the test and developer builds, never in the builds a
# user asks for (build, run and the packages): a newer compiler's new warning
# must not stop a user's build.
USER_GOALS := build run package package-steps package-windows
WERROR ?= $(if $(filter-out $(USER_GOALS),$(or $(MAKECMDGOALS),build)),ON,OFF)
# How long `make fuzz` runs each fuzz target, and how long `make test` does.
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 3
# How many jobs `make test` runs at once: its steps and their compilers share
# these slots; a step's tests run JOBS at a time besides.
TEST_SLOTS ?= $(shell echo $$(($(JOBS) + 2)))

# Under make -j the builds take their jobs from make's slots; otherwise each
# build runs JOBS at a time. The lines that build start with + to get the slots.
parallel = $(if $(findstring jobserver,$(MAKEFLAGS)),,-j $(JOBS))
# Each command of a step of `make test` goes through run-step, which keeps its
# output in build-logs/STEP.log and shows it if the command fails; run on its
# own, a step's output goes to the terminal as usual.
STEP = @scripts/run-step $@
PASSED = @scripts/run-step --passed $@

.DEFAULT_GOAL := build
.PHONY: build run check test test-suites test-steps test-setup test-release test-other-release test-sanitize test-valgrind \
  fuzz-build fuzz test-fuzz package package-steps test-package windows-build test-windows windows-suite windows-steps \
  skip-windows package-windows test-cross test-msvc bench bench-check bench-budgets clean lint skip-lint

# The release tree: the program alone. Its tests and benchmarks are
# configured where their libraries are installed, and built by the targets
# that run them (check, bench).
build:
	$(STEP) cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_RELEASE) -DTUL_WERROR=$(WERROR)
	+$(STEP) cmake --build build --target tul tul-factor $(parallel)
	$(PASSED)

run: build
	./build/tul

# The quick tier for the edit-build-test loop: the release tree's own suite.
check: test-release

# The whole developers' suite: installs what it needs, then runs its steps
# side by side, each step's output in build-logs/, and ends with one line
# that says what passed.
test:
	@scripts/install-test-deps
	@rm -rf build-logs && mkdir -p build-logs && date +%s > build-logs/.start
	+@export TUL_STEP_LOGS=$(CURDIR)/build-logs; \
	$(MAKE) --no-print-directory -k $(if $(findstring jobserver,$(MAKEFLAGS)),,-j $(TEST_SLOTS)) test-suites; \
	scripts/run-step --summary $$($(MAKE) --no-print-directory -s test-steps)

# The Windows build joins the tests wherever it can be cross-built and run.
WINDOWS_TOOLS := $(shell command -v x86_64-w64-mingw32-g++-posix > /dev/null && \
  command -v wine > /dev/null && echo found)
# So does the lint, wherever clang-tidy is installed.
CLANG_TIDY := $(shell command -v clang-tidy > /dev/null && echo found)
CROSS_TARGETS := aarch64 armhf i686 s390x

# The steps, the longest chains first, so that on two cores the run does not
# end on one long step: make starts them in this order as slots free up. A
# step whose prerequisite is still running is passed over and started only
# after the whole list, so within make test the release program (which the
# cross, Windows, package and valgrind steps compare against or run) is built
# first on all the slots, and every other step waits for it.
TEST_STEPS := build test-sanitize $(if $(WINDOWS_TOOLS),windows-build package-windows,) package fuzz-build \
  $(addprefix test-cross-,$(CROSS_TARGETS)) test-other-release $(if $(CLANG_TIDY),lint,skip-lint) test-release \
  $(if $(WINDOWS_TOOLS),windows-suite,skip-windows) test-package test-fuzz test-valgrind test-msvc test-setup
test-suites: $(TEST_STEPS)
ifdef TUL_STEP_LOGS
$(filter-out build,$(TEST_STEPS)): | build
endif

# The step list as this machine has it, for the summary once the tools are in.
test-steps:
	@echo $(TEST_STEPS)

# The set-up script against stand-ins for sudo and apt-get.
test-setup:
	$(STEP) tests/setup/install_test_deps_test.sh
	$(PASSED)

# The sweeps: the built tul-factor over large input sets against GNU factor,
# GNU parallel or itself on one thread, and its memory on a 256 MiB input.
# What they prove does not depend on how the tree was built, and under the
# sanitizers they take most of the suite's time: the release trees run them.
SWEEPS := BatchVersusFactorClassTest|BatchVersusFactorStretchTest|BatchVersusFactorTest\.WholeSixtyFourBitRange
SWEEPS := $(SWEEPS)|TwoWordVersusFactorTest|TulFactorUnderParallel|ThreadsClassTest|ThreadsTest\.MemoryStaysFlatOnALongInput|WideSieveSweepTest

# The release tree's suite, built by the release compiler.
test-release: build
	@grep -qx 'TUL_TESTS_BUILT:INTERNAL=TRUE' build/CMakeCache.txt || { echo "the release tree has no tests:" \
	  "they need GoogleTest and GoogleMock (Debian: libgtest-dev libgmock-dev; make test installs them)"; exit 1; }
	+$(STEP) cmake --build build --target tul_tests $(parallel)
	$(STEP) ctest --test-dir build --output-on-failure --no-tests=error -j $(JOBS)
	$(PASSED)

# The release suite built by the other compiler as well: optimisation brings
# out warnings and faults that neither the release compiler nor a Debug build
# shows (g++ alone is what a bare machine has).
test-other-release:
	$(STEP) cmake -S . -B build-other -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_SANITIZE) -DTUL_WERROR=ON \
	  -DTUL_BUILD_TESTS=ON -DTUL_BUILD_BENCH=OFF
	+$(STEP) cmake --build build-other --target tul_tests $(parallel)
	$(STEP) ctest --test-dir build-other --output-on-failure --no-tests=error -j $(JOBS)
	$(PASSED)

# The same suite built by the other compiler with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run. The sweeps are left
# to the release trees (see SWEEPS): the rest of the suite takes the same
# paths through the programs under the sanitizers. A Debug build (-O0) and not
# -O1: the engine's templates take g++ three to ten times as long at -O1 as
# the tests it would speed up, and at -O1 g++ 12 warns on <regex>.
test-sanitize:
	$(STEP) cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(CXX_SANITIZE) -DTUL_WERROR=ON \
	  -DTUL_SANITIZE=ON -DTUL_BUILD_TESTS=ON -DTUL_BUILD_BENCH=OFF
	+$(STEP) cmake --build build-sanitize --target tul_tests $(parallel)
	$(STEP) ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j $(JOBS) -E '$(SWEEPS)'
	$(PASSED)

# A handful of whole runs of the release program under valgrind, when it is
# installed.
test-valgrind: build
	$(STEP) tests/valgrind/whole_runs.sh build/tul
	$(PASSED)

# The libFuzzer targets, with everything they reach instrumented and
# sanitized, at the -O1 and line tables that libFuzzer's own guide builds
# with: at -O2 -g clang takes ten times as long over the engine's ECM.
fuzz-build:
	$(STEP) cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CXX_FUZZ) -DTUL_WERROR=ON \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" -DTUL_FUZZ=ON -DTUL_BUILD_TESTS=OFF \
	  -DTUL_BUILD_BENCH=OFF
	+$(STEP) cmake --build build-fuzz --target tul_fuzzers $(parallel)
	$(PASSED)

fuzz: fuzz-build
	tests/fuzz/run_fuzzers.sh $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	$(STEP) tests/fuzz/run_fuzzers.sh $(FUZZ_TEST_SECONDS)
	$(PASSED)

# The Debian package, build-package/tul_<version>_<arch>.deb, from a tree of
# its own built with Debian's build flags (hardening included); the other
# trees and a plain CMake build keep their own flags. Its checks install
# nothing on the machine. The flags are read by a second make, once
# dpkg-buildflags is surely installed.
DPKG_FLAGS = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
package:
	@scripts/install-test-deps --only --package
	+@$(MAKE) --no-print-directory package-steps WERROR=$(WERROR)

package-steps:
	@scripts/run-step package cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER=$(CXX_RELEASE) -DTUL_WERROR=$(WERROR) -DTUL_BUILD_TESTS=OFF -DTUL_BUILD_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$(call DPKG_FLAGS,CPPFLAGS) $(call DPKG_FLAGS,CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(call DPKG_FLAGS,LDFLAGS)"
	+@scripts/run-step package cmake --build build-package $(parallel)
	@cd build-package && ../scripts/run-step package cpack -G DEB
	@scripts/run-step --passed package

test-package: build package
	$(STEP) tests/package/check_install.sh build
	$(STEP) tests/package/check_deb.sh build-package
	$(PASSED)

# Runs the benchmarks of the release tree; each target builds what it runs.
bench_built = @grep -qx 'TUL_BENCH_BUILT:INTERNAL=TRUE' build/CMakeCache.txt || \
  { echo "the benchmarks need Google Benchmark (Debian: libbenchmark-dev)"; exit 1; }
bench: build
	$(bench_built)
	+cmake --build build --target tul_engine_benchmarks $(parallel)
	./build/tul_engine_benchmarks

# Instruction counts (callgrind) of fixed inputs through each stage of the
# engine against the budgets in bench/cost_budgets.txt; bench-budgets records
# this build's counts as the new budgets.
bench-check: build
	$(bench_built)
	+cmake --build build --target tul-cost-stages $(parallel)
	bench/cost_check.sh check build

bench-budgets: build
	$(bench_built)
	+cmake --build build --target tul-cost-stages $(parallel)
	bench/cost_check.sh record build

# tul.exe and its unit tests cross-built with MinGW-w64 and run under wine in a
# throwaway prefix; whole runs through pipes compared with build/tul, runs on
# wine's console in a tmux pane, and the zip's own tul.exe.
WINE = env -u DISPLAY WINEPREFIX=$(CURDIR)/build-windows/wineprefix WINEDEBUG=-all scripts/with-wineserver

test-windows:
	scripts/install-test-deps --windows
	$(MAKE) windows-suite

# The build runs each test program under wine to list its tests.
windows-build:
	$(STEP) cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DTUL_WERROR=ON -DTUL_BUILD_TESTS=ON -DTUL_BUILD_BENCH=OFF
	+$(STEP) $(WINE) cmake --build build-windows --target tul_tests $(parallel)
	$(PASSED)

# The zip, build-windows-package/tul-<version>-win64.zip, needs MinGW-w64 alone.
package-windows:
	@scripts/install-test-deps --only --mingw
	$(STEP) cmake -S . -B build-windows-package -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DTUL_WERROR=$(WERROR) -DTUL_BUILD_TESTS=OFF -DTUL_BUILD_BENCH=OFF
	+$(STEP) cmake --build build-windows-package $(parallel)
	@cd build-windows-package && ../scripts/run-step $@ cpack -G ZIP
	$(PASSED)

windows-suite: build windows-build package-windows
	+$(STEP) $(WINE) $(MAKE) --no-print-directory windows-steps
	$(PASSED)

# Run by windows-suite alone, once its trees are built, with one wine server
# for all the steps. wine now and then fails to start a program at all (no
# output, a failure at once): a test that fails is run once more, and fails
# the suite only if it fails again.
windows-steps:
	ctest --test-dir build-windows --output-on-failure --no-tests=error -j $(JOBS) --repeat until-pass:2
	tests/windows/compare_pipe_runs.sh build/tul build-windows/tul.exe
	@if command -v tmux > /dev/null; then tests/windows/console_smoke.sh build-windows/tul.exe; \
	else echo "console smoke test of tul.exe skipped: needs tmux"; fi
	tests/package/check_zip.sh build-windows-package

skip-windows:
	@scripts/run-step --skipped $@ "test-windows skipped: needs x86_64-w64-mingw32-g++-posix and wine" \
	  "(make test-windows installs them)"

# Static cross builds for aarch64, armhf, i686 and s390x run under qemu-user
# against build/tul, one target a step; each skips with a line naming the
# package it lacks.
test-cross: $(addprefix test-cross-,$(CROSS_TARGETS)) test-msvc

test-cross-%: build
	+$(STEP) env JOBS=$(JOBS) tests/cross/run_matrix.sh build/tul $*
	$(PASSED)

# The Windows sources checked by clang in MSVC mode.
test-msvc:
	$(STEP) tests/msvc/syntax_check.sh
	$(PASSED)

# clang-tidy with the checks of .clang-tidy over every source file, the fuzz
# targets included; the tree is configured for it, not built.
lint:
	$(STEP) cmake -S . -B build-lint -DCMAKE_CXX_COMPILER=$(CXX_FUZZ) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTUL_FUZZ=ON
	$(STEP) tests/lint/run_clang_tidy.sh build-lint $(JOBS)
	$(PASSED)

skip-lint:
	@scripts/run-step --skipped $@ "lint skipped: needs clang-tidy"

clean:
	rm -rf build build-*
