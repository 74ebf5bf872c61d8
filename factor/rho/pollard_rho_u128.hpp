// Pollard-Brent rho on two words, for the two-word values' small factors.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul {

// Rho's walk for factors of up to about 20 bits, before ECM and the sieve:
// cycles of up to 2^9 steps, some 2,000 steps in all, 27 us; the curves'
// first level (200 us) takes the factors of 20 to 30 bits. The walk to 2^11
// (105 us) cost every composite rest that it did not split more than it won
// (400 random values of 65 to 128 bits: 119 ms against 126 ms).
constexpr uint64_t kRhoLongestCycleBeforeEcm = uint64_t{1} << 9;

// A proper factor of the odd composite n (not a prime power), or 0 when the
// walk's cycle passes longestCycle steps first. It walks about the square
// root of n's smallest prime in steps, so it suits factors of up to about 40
// bits; larger ones are ECM's.
u128 findFactorRhoU128(u128 n, uint64_t longestCycle = ~uint64_t{0});

}  // namespace tul

#endif
