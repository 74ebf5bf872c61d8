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
// From 100 bits the slack is two bits more than it was while the check was
// slower. Past two words (from 140 bits) a larger large prime and slack paid:
// the values are larger, so more of them are worth trial division.
constexpr SieveParameters kSieveParameters[] = {
    {50, 40, 2048, 50, 14},      {60, 60, 4096, 50, 16},      {70, 80, 4096, 80, 18},      {80, 90, 4096, 100, 19},
    {90, 110, 4096, 100, 20},    {100, 180, 8192, 100, 24},   {110, 220, 8192, 100, 24},   {120, 350, 16384, 200, 26},
    {130, 550, 16384, 200, 28},  {140, 700, 16384, 200, 29},  {150, 900, 16384, 400, 30},  {160, 1200, 16384, 400, 31},
    {170, 1500, 24576, 400, 32}, {180, 2000, 32768, 400, 34}, {190, 3000, 32768, 400, 35}, {200, 3600, 32768, 400, 36},
    {210, 4200, 32768, 600, 37}, {220, 5500, 32768, 600, 38},
};

constexpr const SieveParameters& parametersForBits(int bits) {
    for (const SieveParameters& p : kSieveParameters) {
        if (bits <= p.bits) return p;
    }
    return kSieveParameters[std::size(kSieveParameters) - 1];
}

}  // namespace tul::qs
