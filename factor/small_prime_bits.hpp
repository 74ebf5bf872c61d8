// A sieve of the odd numbers below 2^20, one bit each, for the values where a
// look-up is cheaper than any test: the commonest inputs are small.
#pragma once

#include <cstdint>

namespace tul {

constexpr uint32_t kPrimeBitsLimit = uint32_t{1} << 20;

struct SmallPrimeBits {
    uint64_t word[kPrimeBitsLimit / 128];  // bit (n / 2) % 64 of word n / 128 for odd n
};

SmallPrimeBits sieveSmallPrimes();

// The bits, set for the odd primes, built on first use (a fraction of a millisecond).
inline const uint64_t* smallPrimeBits() {
    static const SmallPrimeBits bits = sieveSmallPrimes();
    return bits.word;
}

// For odd n below kPrimeBitsLimit.
inline bool isPrimeByBits(const uint64_t* bits, uint32_t n) { return (bits[n >> 7] >> ((n >> 1) & 63)) & 1; }

}  // namespace tul
