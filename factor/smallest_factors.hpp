// For each odd number below 2^20, its smallest prime factor, found by a sieve:
// the commonest inputs are small, and for them a look-up beats any division.
#pragma once

#include <cstdint>

namespace tul {

constexpr uint32_t kSmallestFactorsLimit = uint32_t{1} << 20;

struct SmallestFactors {
    // For odd n, entry n / 2: the place of n's smallest prime factor among the
    // odd primes (3 is 1, 5 is 2, ...), or 0 when n is 1 or a prime. Every
    // such factor is below 2^10, the 171st odd prime being 1021.
    uint8_t place[kSmallestFactorsLimit / 2];

    SmallestFactors();
};

// The table, built on first use (about a millisecond) in place.
inline const uint8_t* smallestFactors() {
    static const SmallestFactors table;
    return table.place;
}

}  // namespace tul
