// The Knuth-Schroeppel function: each multiplier scored by the expected
// logarithm of the small primes in a sieve value, less half its own.
#include "factor/qs/multiplier.hpp"

#if TUL_U128

#include <cmath>

#include "factor/arith/odd_primes.hpp"
#include "factor/qs/prime_roots.hpp"

namespace tul::qs {

int chooseMultiplier(u128 n) {
    // The odd primes up to about 1000 decide it; further ones change the
    // scores by less than the gaps between them.
    constexpr int kScoredPrimes = 167;
    double bestScore = -1e9;
    int best = 1;
    for (const int k : kMultipliers) {
        const uint32_t residue8 = static_cast<uint32_t>((n * static_cast<u128>(k)) % 8);
        double score = -0.5 * std::log(static_cast<double>(k));
        // A value of an odd n is even for half the x; its power of 2 then
        // depends on k n mod 8.
        const double log2 = std::log(2.0);
        score += residue8 == 1 ? 2 * log2 : residue8 == 5 ? log2 : 0.5 * log2;
        for (int i = 0; i < kScoredPrimes; ++i) {
            const uint32_t p = kOddPrimes[i];
            const double logp = std::log(static_cast<double>(p));
            if (k % static_cast<int>(p) == 0) {
                score += logp / p;
                continue;
            }
            const uint32_t kn = static_cast<uint32_t>((n % p) * static_cast<uint32_t>(k) % p);
            if (kn != 0 && isSquareModPrime(kn, p)) score += 2 * logp / (p - 1);
        }
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

}  // namespace tul::qs

#endif
