// For the tests and benchmarks: divideOutTablePrimes on each path alone, so
// that both can be compared on one machine.
#pragma once

#include <cstdint>

#include "factor/cpu/vector_target.hpp"
#include "factor/trial/found_primes.hpp"

namespace tul::detail {

// divideOutTablePrimes one prime at a time, the path of every CPU without the
// vector lanes.
uint64_t divideOutTablePrimesScalar(uint64_t n, int first, int last, FoundPrimes& found);

#if TUL_VECTOR_LANES
// The same, eight primes a step on AVX-512: the same primes in the same order,
// the same early stop and the same result. Call it only where
// cpuHasVectorLanes().
uint64_t divideOutTablePrimesVector(uint64_t n, int first, int last, FoundPrimes& found);
#endif

}  // namespace tul::detail
