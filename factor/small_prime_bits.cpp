// The sieve of Eratosthenes over the odd numbers below kPrimeBitsLimit.
#include "factor/small_prime_bits.hpp"

namespace tul {

SmallPrimeBits sieveSmallPrimes() {
    SmallPrimeBits bits;
    for (uint64_t& word : bits.word) word = ~uint64_t{0};
    bits.word[0] &= ~uint64_t{1};  // 1 is not a prime
    for (uint32_t p = 3; p * p < kPrimeBitsLimit; p += 2) {
        if (!isPrimeByBits(bits.word, p)) continue;
        for (uint32_t multiple = p * p; multiple < kPrimeBitsLimit; multiple += 2 * p) {
            bits.word[multiple >> 7] &= ~(uint64_t{1} << ((multiple >> 1) & 63));
        }
    }
    return bits;
}

}  // namespace tul
