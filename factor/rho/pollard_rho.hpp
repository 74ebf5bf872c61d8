// Pollard-Brent rho: finds a proper factor of an odd composite number.
#pragma once

#include <cstdint>

namespace tul {

// n must be odd, composite and not a prime power of a tiny prime already
// removed by trial division; the result d satisfies 1 < d < n and d | n.
uint64_t findFactorRho(uint64_t n);

}  // namespace tul
