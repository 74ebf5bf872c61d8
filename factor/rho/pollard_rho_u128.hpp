// Pollard-Brent rho on two words, for the two-word values' small factors.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul {

// Rho's walk for factors of up to about 24 bits, before ECM and the sieve:
// cycles of up to 2^11 steps, some 7,500 steps in all. The walk of 2^13
// took the balanced products of 72 bits 0.4 ms of their 0.75.
constexpr uint64_t kRhoLongestCycleBeforeEcm = uint64_t{1} << 11;

// A proper factor of the odd composite n (not a prime power), or 0 when the
// walk's cycle passes longestCycle steps first. It walks about the square
// root of n's smallest prime in steps, so it suits factors of up to about 40
// bits; larger ones are ECM's.
u128 findFactorRhoU128(u128 n, uint64_t longestCycle = ~uint64_t{0});

}  // namespace tul

#endif
