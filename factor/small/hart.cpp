// Hart's one-line factoring, with the multiplier 480 that he suggests: for
// k = 1, 2, .., s = ceil(sqrt(480 k n)), and when s^2 - 480 k n is a square
// t^2, then s^2 = t^2 mod n and gcd(s - t, n) is likely a factor. Below 2^32
// it takes about 110 tries on average, but it is not bound to succeed.
// Fermat's first step goes before it: s = ceil(sqrt(n)) itself.
#include "factor/small/hart.hpp"

#include "factor/arith/gcd.hpp"
#include "factor/arith/integer_roots.hpp"

namespace tul {
namespace {

// With s = ceil(sqrt(product)), product a multiple of n: a proper factor of n
// when s^2 - product is a square t^2 and gcd(s - t, n) is one, else 0.
uint32_t factorFromSquares(uint64_t product, uint32_t n) {
    constexpr uint64_t kSquaresModulo64 = 0x0202021202030213u;  // bit r set when r is a square mod 64
    uint64_t s = integerSquareRootBelow2To53(product);
    if (s * s < product) ++s;
    const uint64_t rest = s * s - product;
    if (((kSquaresModulo64 >> (rest & 63)) & 1) == 0) return 0;
    const uint64_t t = integerSquareRootBelow2To53(rest);
    if (t * t != rest) return 0;
    const uint64_t divisor = gcd64((s - t) % n, n);
    return divisor > 1 && divisor < n ? static_cast<uint32_t>(divisor) : 0;
}

}  // namespace

uint32_t findFactorHart(uint32_t n) {
    // Two primes so close that (p + q) / 2 is ceil(sqrt(n)) give themselves
    // away at Fermat's first step, s^2 - n = ((q - p) / 2)^2, where the
    // multiples of 480 n often take more than kHartTries tries: of the
    // products of two of the 40 largest primes below 2^16, a third.
    const uint32_t close = factorFromSquares(n, n);
    if (close != 0) return close;
    const uint64_t multiple = uint64_t{n} * 480;
    for (uint64_t k = 1; k <= kHartTries; ++k) {
        const uint32_t divisor = factorFromSquares(multiple * k, n);  // the product is below 2^51
        if (divisor != 0) return divisor;
    }
    return 0;
}

}  // namespace tul
