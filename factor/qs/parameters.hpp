// The sieve's sizes by the bit length of k n: how many primes in the
// factor base, how wide the interval, how large the one large prime.
#pragma once

#include <iterator>

namespace tul::qs {

struct SieveParameters {
    int bits;                  // for k n of up to this many bits
    int primes;                // in the factor base, 2 included
    int halfInterval;          // x from -halfInterval to halfInterval - 1
    int largePrimeMultiplier;  // the large prime below this times the largest prime of the base
    int slack;                 // the threshold's distance below the values' size, in bits
};

constexpr SieveParameters kSieveParameters[] = {
    {50, 50, 4096, 20, 14},     {60, 70, 8192, 30, 16},     {70, 100, 16384, 30, 17},  {80, 140, 16384, 40, 18},
    {90, 200, 32768, 40, 19},   {100, 300, 32768, 50, 20},  {110, 450, 32768, 60, 21}, {120, 700, 32768, 60, 22},
    {130, 1100, 65536, 80, 23}, {140, 1600, 65536, 80, 24},
};

constexpr const SieveParameters& parametersForBits(int bits) {
    for (const SieveParameters& p : kSieveParameters) {
        if (bits <= p.bits) return p;
    }
    return kSieveParameters[std::size(kSieveParameters) - 1];
}

}  // namespace tul::qs
