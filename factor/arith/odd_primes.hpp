// The odd primes from 3 to 8161 in order, found at compile time: the one list
// behind both trial-division tables and the sieve of smallest factors, so that
// a prime has the same place in each of them.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/prime_sieve.hpp"

namespace tul {

constexpr int kOddPrimeCount = 1023;
constexpr uint32_t kLargestOddPrime = 8161;

constexpr std::array<uint32_t, kOddPrimeCount> listOddPrimes() {
    constexpr auto isPrime = sievePrimes<static_cast<int>(kLargestOddPrime) + 1>();
    std::array<uint32_t, kOddPrimeCount> primes{};
    int count = 0;
    for (int p = 3; p <= static_cast<int>(kLargestOddPrime); p += 2) {
        if (isPrime[p]) primes[count++] = static_cast<uint32_t>(p);
    }
    return primes;
}

inline constexpr std::array<uint32_t, kOddPrimeCount> kOddPrimes = listOddPrimes();
static_assert(kOddPrimes.back() == kLargestOddPrime);

}  // namespace tul
