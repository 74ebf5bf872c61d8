// The Knuth-Schroeppel function: each multiplier scored by the expected
// logarithm of the small primes in a sieve value, less half its own.
#include "factor/qs/multiplier.hpp"

#if TUL_U128

#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "factor/arith/odd_primes.hpp"
#include "factor/qs/prime_roots.hpp"

namespace tul::qs {
namespace {

constexpr size_t kMultiplierCount = std::size(kMultipliers);

// k n is a square mod p when k and n are both squares or both not:
// whether each multiplier is, for each prime, worked out at compile time.
constexpr uint8_t kDivides = 0;
constexpr uint8_t kSquare = 1;
constexpr uint8_t kNotSquare = 2;

constexpr auto kMultiplierIsSquare = [] {
    std::array<std::array<uint8_t, kScoredPrimes>, kMultiplierCount> table{};
    for (size_t m = 0; m < kMultiplierCount; ++m) {
        for (int i = 0; i < kScoredPrimes; ++i) {
            const uint32_t p = kOddPrimes[static_cast<size_t>(i)];
            const auto k = static_cast<uint32_t>(kMultipliers[m]) % p;
            table[m][static_cast<size_t>(i)] = k == 0 ? kDivides : isSquareModPrime(k, p) ? kSquare : kNotSquare;
        }
    }
    return table;
}();

}  // namespace

int chooseMultiplier(const ScoredResidues& residues) {
    std::array<uint8_t, kScoredPrimes> nIsSquare{};
    std::array<double, kScoredPrimes> logOf{};
    for (int i = 0; i < kScoredPrimes; ++i) {
        const uint32_t p = kOddPrimes[static_cast<size_t>(i)];
        nIsSquare[static_cast<size_t>(i)] =
            isSquareModPrime(residues.modPrime[static_cast<size_t>(i)], p) ? kSquare : kNotSquare;
        logOf[static_cast<size_t>(i)] = std::log(static_cast<double>(p));
    }
    const double log2 = std::log(2.0);
    double bestScore = -1e9;
    int best = 1;
    for (size_t m = 0; m < kMultiplierCount; ++m) {
        const int k = kMultipliers[m];
        const uint32_t residue8 = residues.mod8 * static_cast<uint32_t>(k) % 8;
        double score = -0.5 * std::log(static_cast<double>(k));
        // A value is even for half the x; its power of 2 then depends on k n mod 8.
        score += residue8 == 1 ? 2 * log2 : residue8 == 5 ? log2 : 0.5 * log2;
        for (size_t i = 0; i < kScoredPrimes; ++i) {
            const double p = kOddPrimes[i];
            const uint8_t kIsSquare = kMultiplierIsSquare[m][i];
            if (kIsSquare == kDivides) {
                score += logOf[i] / p;
            } else if (kIsSquare == nIsSquare[i]) {
                score += 2 * logOf[i] / (p - 1);
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

int chooseMultiplier(u128 n) {
    ScoredResidues residues{};
    residues.mod8 = static_cast<uint32_t>(n % 8);
    for (int i = 0; i < kScoredPrimes; ++i) {
        residues.modPrime[static_cast<size_t>(i)] = static_cast<uint32_t>(n % kOddPrimes[static_cast<size_t>(i)]);
    }
    return chooseMultiplier(residues);
}

}  // namespace tul::qs

#endif
