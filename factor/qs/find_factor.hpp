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

// The largest n the sieve takes past two words: its values g(x), about M
// sqrt(k n / 2), and the products (a x + 2 b) x on the way to them stay
// below 2^127 while k n is below about 2^222 (k below 2^7).
constexpr int kLargestWideBits = 212;

// The same for n of 129 to kLargestWideBits bits, and no prime factor below 8167.
WideNumber findFactor(const WideNumber& n);

}  // namespace tul::qs

#endif
