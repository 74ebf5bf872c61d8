// The sieve of Eratosthenes over the odd numbers below kPrimeBitsLimit.
#include "factor/small_prime_bits.hpp"

#include <array>

namespace tul {
namespace {

using PrimeBits = std::array<uint64_t, kPrimeBitsLimit / 128>;

PrimeBits sieve() {
    PrimeBits bits;
    bits.fill(~uint64_t{0});
    bits[0] &= ~uint64_t{1};  // 1 is not a prime
    for (uint32_t p = 3; p * p < kPrimeBitsLimit; p += 2) {
        if (!isPrimeByBits(bits.data(), p)) continue;
        for (uint32_t multiple = p * p; multiple < kPrimeBitsLimit; multiple += 2 * p) {
            bits[multiple >> 7] &= ~(uint64_t{1} << ((multiple >> 1) & 63));
        }
    }
    return bits;
}

}  // namespace

const uint64_t* smallPrimeBits() {
    static const PrimeBits bits = sieve();
    return bits.data();
}

}  // namespace tul
