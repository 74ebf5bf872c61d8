// The sieve of Eratosthenes over the odd numbers below kSmallestFactorsLimit,
// a segment at a time so that the marking stays in the first-level cache.
// Within a segment the primes go from the largest down, so the smallest
// prime of a number is the last to mark it.
#include "factor/smallest_factors.hpp"

#include <array>

#include "factor/prime_sieve.hpp"

namespace tul {
namespace {

constexpr uint32_t kFactorBound = 1024;  // above the square root of the limit
constexpr uint32_t kSegment = 1 << 15;   // numbers, so 16 KB of entries

struct OddPrimes {
    std::array<uint32_t, 171> prime;  // the odd primes below kFactorBound
};

constexpr OddPrimes makeOddPrimes() {
    const auto isPrime = sievePrimes<kFactorBound>();
    OddPrimes primes{};
    int count = 0;
    for (uint32_t p = 3; p < kFactorBound; p += 2) {
        if (isPrime[p]) primes.prime[count++] = p;
    }
    return primes;
}

constexpr OddPrimes kOddPrimes = makeOddPrimes();
static_assert(kOddPrimes.prime.back() == 1021 && uint64_t{kFactorBound} * kFactorBound >= kSmallestFactorsLimit);

}  // namespace

SmallestFactors::SmallestFactors() : place{} {
    for (uint32_t start = 0; start < kSmallestFactorsLimit; start += kSegment) {
        const uint32_t end = start + kSegment;
        for (int k = static_cast<int>(kOddPrimes.prime.size()) - 1; k >= 0; --k) {
            const uint32_t p = kOddPrimes.prime[k];
            if (p * p >= end) continue;
            uint32_t multiple = p * p >= start ? p * p : (start + p - 1) / p * p;
            if (multiple % 2 == 0) multiple += p;
            for (; multiple < end; multiple += 2 * p) place[multiple >> 1] = static_cast<uint8_t>(k + 1);
        }
    }
}

}  // namespace tul
