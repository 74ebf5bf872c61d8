// For each odd number below 2^20, its smallest prime factor, found by a sieve:
// the commonest inputs are small, and for them a look-up beats any division.
#pragma once

#include <cstdint>

#include "factor/arith/odd_primes.hpp"

namespace tul {

constexpr uint32_t kSmallestFactorsLimit = uint32_t{1} << 20;
// The smallest factors are the first odd primes of the list, up to the square
// root of the limit: 3 to 1021.
constexpr int kSmallestFactorPrimes = 171;
static_assert(uint64_t{kOddPrimes[kSmallestFactorPrimes - 1]} * kOddPrimes[kSmallestFactorPrimes - 1] <
              kSmallestFactorsLimit);
static_assert(uint64_t{kOddPrimes[kSmallestFactorPrimes]} * kOddPrimes[kSmallestFactorPrimes] >= kSmallestFactorsLimit);
static_assert(kSmallestFactorPrimes <= UINT8_MAX);  // each place fits its byte

struct SmallestFactors {
    // For odd n, entry n / 2: the place of n's smallest prime factor in the
    // list of odd primes, counted from 1 (3 is 1, 5 is 2, ...), or 0 when n is
    // 1 or a prime.
    uint8_t place[kSmallestFactorsLimit / 2];

    SmallestFactors();
};

// The table, built on first use (about a millisecond) in place.
inline const uint8_t* smallestFactors() {
    static const SmallestFactors table;
    return table.place;
}

}  // namespace tul
