# Which developer suites this tree builds: tul_build_tests (GoogleTest and
# GoogleMock) and tul_build_bench (Google Benchmark), from TUL_BUILD_TESTS and
# TUL_BUILD_BENCH. Without them a build makes tul and tul-factor alone.
find_package(GTest QUIET)
# A cross build takes GoogleTest from the system's sources instead.
if(CMAKE_CROSSCOMPILING)
  set(tul_googletest_packages googletest)
else()
  set(tul_googletest_packages "libgtest-dev libgmock-dev")
endif()
if((GTest_FOUND AND TARGET GTest::gmock) OR (CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt))
  set(tul_googletest_found TRUE)
else()
  set(tul_googletest_found FALSE)
endif()
tul_want_suite(TUL_BUILD_TESTS ${tul_googletest_found} "GoogleTest and GoogleMock" "${tul_googletest_packages}"
  tul_build_tests)

find_package(benchmark QUIET)
tul_want_suite(TUL_BUILD_BENCH "${benchmark_FOUND}" "Google Benchmark" libbenchmark-dev tul_build_bench)
# For the Makefile, whose check and bench targets say what is missing.
set(TUL_BENCH_BUILT ${tul_build_bench} CACHE INTERNAL "whether this tree builds the benchmarks")
set(TUL_TESTS_BUILT ${tul_build_tests} CACHE INTERNAL "whether this tree builds the tests")
