# Drives the CMake builds: the release program, the test suites and the benchmarks.
JOBS ?= $(shell nproc)
CXX_RELEASE ?= g++
CXX_SANITIZE ?= clang++
CXX_FUZZ ?= clang++
# How long `make fuzz` runs each fuzz target, and how long `make test` does.
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 3

.PHONY: run build test test-release test-sanitize test-valgrind fuzz-build fuzz test-fuzz test-windows skip-windows bench clean lint skip-lint

run: build
	./build/tul

# The program alone needs nothing beyond the compiler and CMake.
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_RELEASE) \
	  -DTUL_BUILD_TESTS=OFF -DTUL_BUILD_BENCH=OFF
	cmake --build build --target tul -j $(JOBS)

# The Windows build joins the tests wherever it can be cross-built and run.
WINDOWS_TOOLS := $(shell command -v x86_64-w64-mingw32-g++-posix > /dev/null && \
  command -v wine > /dev/null && echo found)
# So does the lint, wherever clang-tidy is installed.
CLANG_TIDY := $(shell command -v clang-tidy > /dev/null && echo found)

test: test-release test-valgrind test-sanitize test-fuzz $(if $(WINDOWS_TOOLS),test-windows,skip-windows) \
  $(if $(CLANG_TIDY),lint,skip-lint)

test-release:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_RELEASE) \
	  -DTUL_BUILD_TESTS=ON -DTUL_BUILD_BENCH=ON
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The same suite built by the other compiler with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(CXX_SANITIZE) \
	  -DTUL_SANITIZE=ON -DTUL_BUILD_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# A handful of whole runs of the release program under valgrind, when it is
# installed.
test-valgrind: test-release
	tests/valgrind/whole_runs.sh build/tul

# The libFuzzer targets, with everything they reach instrumented and sanitized.
fuzz-build:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CXX_FUZZ) \
	  -DTUL_FUZZ=ON -DTUL_BUILD_TESTS=OFF -DTUL_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	tests/fuzz/run_fuzzers.sh $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	tests/fuzz/run_fuzzers.sh $(FUZZ_TEST_SECONDS)

# Builds the release tree with the benchmarks and runs them.
bench:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_RELEASE) -DTUL_BUILD_BENCH=ON
	cmake --build build --target tul_engine_benchmarks tul-batch -j $(JOBS)
	./build/tul_engine_benchmarks

# tul.exe and its unit tests cross-built with MinGW-w64 and run under wine in a
# throwaway prefix; whole runs through pipes compared with build/tul, then runs
# on wine's console in a tmux pane.
WINE_ENV = env -u DISPLAY WINEPREFIX=$(CURDIR)/build-windows/wineprefix WINEDEBUG=-all

test-windows: build
	mkdir -p build-windows
	test -f build-windows/wineprefix/system.reg || $(WINE_ENV) wineboot -i
	$(WINE_ENV) wineserver -w
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DTUL_BUILD_BENCH=OFF
	$(WINE_ENV) cmake --build build-windows -j $(JOBS)
	$(WINE_ENV) ctest --test-dir build-windows --output-on-failure -j $(JOBS)
	$(WINE_ENV) tests/windows/compare_pipe_runs.sh build/tul build-windows/tul.exe
	@if command -v tmux > /dev/null; then $(WINE_ENV) tests/windows/console_smoke.sh build-windows/tul.exe; \
	else echo "console smoke test of tul.exe skipped: needs tmux"; fi

skip-windows:
	@echo "test-windows skipped: needs x86_64-w64-mingw32-g++-posix and wine (.ci/run installs them)"

# clang-tidy with the checks of .clang-tidy over every source file, the fuzz
# targets included; the tree is configured for it, not built.
lint:
	cmake -S . -B build-lint -DCMAKE_CXX_COMPILER=$(CXX_SANITIZE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTUL_FUZZ=ON > /dev/null
	tests/lint/run_clang_tidy.sh build-lint $(JOBS)

skip-lint:
	@echo "lint skipped: needs clang-tidy"

clean:
	rm -rf build build-*
