// The sieve of Eratosthenes over the odd numbers below kSmallestFactorsLimit,
// each marked by the first prime to reach it.
#include "factor/smallest_factors.hpp"

namespace tul {

SmallestFactors::SmallestFactors() : place{} {
    uint8_t primePlace = 0;
    for (uint32_t p = 3; p * p < kSmallestFactorsLimit; p += 2) {
        if (place[p >> 1] != 0) continue;
        ++primePlace;
        for (uint32_t multiple = p * p; multiple < kSmallestFactorsLimit; multiple += 2 * p) {
            if (place[multiple >> 1] == 0) place[multiple >> 1] = primePlace;
        }
    }
}

}  // namespace tul
