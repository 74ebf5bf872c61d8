// The Knuth-Schroeppel multiplier: the small k for which the sieve on k n
// finds the most small primes in its values.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul::qs {

// The odd squarefree multipliers it chooses among, all below 2^7.
constexpr int kMultipliers[] = {1,  3,  5,  7,  11, 13, 15, 17, 19, 21, 23, 29, 31, 33, 35, 37,
                                39, 41, 43, 47, 51, 53, 55, 57, 59, 61, 65, 67, 69, 71, 73};

// The odd primes up to about 1000 decide it; further ones change the
// scores by less than the gaps between them.
constexpr int kScoredPrimes = 167;

// All the choice reads of n: n mod 8 and n mod each of the first
// kScoredPrimes odd primes, so that a number of any width can be scored.
struct ScoredResidues {
    uint32_t mod8;
    std::array<uint32_t, kScoredPrimes> modPrime;
};

// For odd n with no prime factor below 8167 (it tells the primes dividing n
// from those dividing k by that alone).
int chooseMultiplier(const ScoredResidues& residues);
int chooseMultiplier(u128 n);

}  // namespace tul::qs

#endif
