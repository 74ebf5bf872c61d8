// isPrime for many values at once, their ladders on the vector lanes, a value
// a lane. Call it only where lanePath() == LanePath::vector.
#pragma once

#include <cstdint>

#include "factor/cpu/vector_target.hpp"

#if TUL_VECTOR_LANES
namespace tul::vec {

// prime[i] = isPrime(values[i]) for each of the count values, any 64-bit
// values, in any order.
void testPrimality(const uint64_t* values, int count, bool* prime);

}  // namespace tul::vec
#endif
