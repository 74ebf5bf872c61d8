// Pollard-Brent rho in 32-bit Montgomery arithmetic: the split of a product of
// two primes below 2^32 that Hart's method gave up on.
#pragma once

#include <cstdint>

namespace tul {

// n odd, composite and not a prime power; the result d satisfies 1 < d < n and d | n.
uint32_t findFactorRho32(uint32_t n);

}  // namespace tul
