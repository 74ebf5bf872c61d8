// The sieve of Eratosthenes over the odd numbers below kSmallestFactorsLimit,
// a segment at a time so that the marking stays in the first-level cache.
// Within a segment the primes go from the largest down, so the smallest
// prime of a number is the last to mark it.
#include "factor/small/smallest_factors.hpp"

#include "factor/arith/odd_primes.hpp"

namespace tul {
namespace {

constexpr uint32_t kSegment = 1 << 15;  // numbers, so 16 KB of entries

}  // namespace

SmallestFactors::SmallestFactors() : place{} {
    for (uint32_t start = 0; start < kSmallestFactorsLimit; start += kSegment) {
        const uint32_t end = start + kSegment;
        for (int k = kSmallestFactorPrimes - 1; k >= 0; --k) {
            const uint32_t p = kOddPrimes[k];
            if (p * p >= end) continue;
            uint32_t multiple = p * p >= start ? p * p : (start + p - 1) / p * p;
            if (multiple % 2 == 0) multiple += p;
            for (; multiple < end; multiple += 2 * p) place[multiple >> 1] = static_cast<uint8_t>(k + 1);
        }
    }
}

}  // namespace tul
