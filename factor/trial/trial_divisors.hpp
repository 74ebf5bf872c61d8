// The trial-division table, built at compile time: for each odd prime p of the
// list its inverse mod 2^64 and the largest quotient (2^64 - 1) / p. p divides
// n exactly when n * inverse, the quotient if the division is exact, is at
// most that. Each column is an array of its own, so that eight entries are one
// vector load.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/odd_primes.hpp"
#include "factor/trial/found_primes.hpp"
#include "factor/trial/trial_division.hpp"

namespace tul {

struct TrialDivisors {
    alignas(64) std::array<uint64_t, kTablePrimeCount> inverse;
    alignas(64) std::array<uint64_t, kTablePrimeCount> largestQuotient;
};

constexpr TrialDivisors makeTrialDivisors() {
    TrialDivisors divisors{};
    for (int i = 0; i < kTablePrimeCount; ++i) {
        const uint64_t p = kOddPrimes[i];
        divisors.inverse[i] = inverseModWord(p);
        divisors.largestQuotient[i] = UINT64_MAX / p;
    }
    return divisors;
}

inline constexpr TrialDivisors kTrialDivisors = makeTrialDivisors();

// Whether the table prime of index i divides n.
constexpr bool tablePrimeDivides(uint64_t n, int i) {
    return n * kTrialDivisors.inverse[i] <= kTrialDivisors.largestQuotient[i];
}

// Records the table prime of index i as often as it divides n, and returns n
// without it.
inline uint64_t divideOutTablePrime(uint64_t n, int i, FoundPrimes& found) {
    while (tablePrimeDivides(n, i)) {
        n *= kTrialDivisors.inverse[i];
        addFound(found, kOddPrimes[i]);
    }
    return n;
}

// The square test is made once per block of primes rather than for each: going
// on past the square root a little is cheaper than testing every time.
constexpr int kSquareTestBlock = 16;

}  // namespace tul
