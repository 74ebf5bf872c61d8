// The self-initialising quadratic sieve for values of two to four words:
// the split for a product of two or three large primes, where it takes less
// time than the curves.
#pragma once

#include "factor/arith/u128.hpp"
#include "factor/qs/wide_number.hpp"

#if TUL_U128

namespace tul::qs {

// n odd and composite, not a prime power, with no prime factor below 8167
// and at least 40 bits. A proper factor of n, or 0 when the sieve gives up
// (which no test has seen it do).
u128 findFactor(u128 n);

// The largest n the sieve takes past two words: its values g(x) and the
// roots a x + b stay within two words while k n is below about 2^212.
constexpr int kLargestWideBits = 200;

// The same for n of 129 to kLargestWideBits bits, and no prime factor below 8167.
WideNumber findFactor(const WideNumber& n);

}  // namespace tul::qs

#endif
