// Primality of a two-word value: Baillie-PSW, as isPrime does it in one word.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul {

// Below 2^64 the one-word isPrime answers, exactly. From 2^64 on: a strong
// probable-prime test to base 2 and the same almost extra strong Lucas test
// (Q = 1, P = 3, 4, 5, ...). No composite is known to pass both, but above
// 2^64 no search has ruled one out.
bool isPrimeU128(u128 n);

}  // namespace tul

#endif
