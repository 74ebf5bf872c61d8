// Pollard-Brent rho on two words, for the two-word values' small factors.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul {

// A proper factor of the odd composite n (not a prime power). It walks about
// the square root of n's smallest prime in steps, so it suits factors of up
// to about 40 bits; larger ones are ECM's.
u128 findFactorRhoU128(u128 n);

}  // namespace tul

#endif
