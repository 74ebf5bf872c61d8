// The self-initialising quadratic sieve for two-word values: the split for
// a product of two or three large primes, where it takes less time than
// the curves.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul::qs {

// n odd and composite, not a prime power, with no prime factor below 8167
// and at least 40 bits. A proper factor of n, or 0 when the sieve gives up
// (which no test has seen it do).
u128 findFactor(u128 n);

}  // namespace tul::qs

#endif
