// The sieve of Eratosthenes for the tables that are built at compile time:
// the list of odd primes (odd_primes.hpp) and ECM's bounds and chains.
#pragma once

#include <array>

namespace tul {

// Entry k is true exactly when k is prime, for every k below limit.
template <int limit>
constexpr std::array<bool, limit> sievePrimes() {
    std::array<bool, limit> isPrime{};
    for (int k = 2; k < limit; ++k) isPrime[k] = true;
    for (int p = 2; p * p < limit; ++p) {
        if (!isPrime[p]) continue;
        for (int multiple = p * p; multiple < limit; multiple += p) isPrime[multiple] = false;
    }
    return isPrime;
}

}  // namespace tul
