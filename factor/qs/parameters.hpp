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

// Measured on products of two primes of half the size, the time of the
// whole split: a smaller base and interval than is usual, since the large
// prime pays for them, and the matrix's time grows as the cube of the base.
constexpr SieveParameters kSieveParameters[] = {
    {50, 40, 2048, 50, 14},      {60, 60, 4096, 50, 16},      {70, 80, 4096, 80, 18},      {80, 90, 4096, 100, 19},
    {90, 110, 4096, 100, 20},    {100, 180, 8192, 100, 22},   {110, 220, 8192, 100, 22},   {120, 350, 16384, 200, 24},
    {130, 550, 16384, 200, 26},  {140, 700, 16384, 200, 27},  {150, 900, 16384, 200, 28},  {160, 1100, 24576, 200, 29},
    {170, 1400, 32768, 200, 30}, {180, 1800, 32768, 200, 31}, {190, 2400, 49152, 200, 32}, {200, 3200, 65536, 200, 33},
    {210, 4200, 65536, 200, 34},
};

constexpr const SieveParameters& parametersForBits(int bits) {
    for (const SieveParameters& p : kSieveParameters) {
        if (bits <= p.bits) return p;
    }
    return kSieveParameters[std::size(kSieveParameters) - 1];
}

}  // namespace tul::qs
