// Primality below 2^32 by one strong probable-prime test whose base is picked
// by a hash of n (the method of Forisek and Jancina). The 256 bases were found
// here by a search over every odd composite below 2^32 without a prime factor
// below 64, and the whole test checked against a sieve of all n below 2^32
// (tul-small-prime-bases).
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/small/montgomery.hpp"

namespace tul {

// The test is exact only for n that trial division has already cleared.
constexpr uint32_t kSmallPrimalityLeast = uint32_t{1} << 16;  // above every base
constexpr uint32_t kSmallPrimalityTrialBound = 64;            // no prime factor below this

// Whether n passes the strong probable-prime test to `base`: n odd, base in (1, n).
inline bool isStrongProbablePrime32(uint32_t n, uint32_t base) {
    const Montgomery32 m = makeMontgomery32(n);
    const uint32_t minusOne = n - m.one;
    const int twos = countTrailingZeros(n - 1);
    const uint32_t odd = (n - 1) >> twos;
    const uint32_t b = toMontgomery32(m, base);
    uint32_t x = b;
    for (int bit = 62 - countLeadingZeros(odd); bit >= 0; --bit) {
        x = montMul32(m, x, x);
        if ((odd >> bit) & 1) x = montMul32(m, x, b);
    }
    if (x == m.one || x == minusOne) return true;
    for (int i = 1; i < twos; ++i) {
        x = montMul32(m, x, x);
        if (x == minusOne) return true;
    }
    return false;
}

inline uint32_t smallPrimeBaseSlot(uint32_t n) {
    uint32_t h = ((n >> 16) ^ n) * 0x45d9f3bu;
    h = ((h >> 16) ^ h) * 0x45d9f3bu;
    return ((h >> 16) ^ h) & 255;
}

extern const std::array<uint16_t, 256> kSmallPrimeBases;

// Exact for odd n in [kSmallPrimalityLeast, 2^32) with no prime factor below
// kSmallPrimalityTrialBound.
inline bool isPrimeSmall(uint32_t n) { return isStrongProbablePrime32(n, kSmallPrimeBases[smallPrimeBaseSlot(n)]); }

}  // namespace tul
