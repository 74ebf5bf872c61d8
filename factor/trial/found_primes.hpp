// Prime factors as the engine finds them: unordered, one entry per division.
#pragma once

#include <cstdint>

namespace tul {

struct FoundPrimes {
    uint64_t prime[64];  // a 64-bit value has at most 63 prime factors
    int count = 0;
};

inline void addFound(FoundPrimes& found, uint64_t prime) { found.prime[found.count++] = prime; }

}  // namespace tul
