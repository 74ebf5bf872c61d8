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

// Which residues are squares modulo each scored prime, a bit each, the
// primes' bits one after another: found at compile time by squaring, where
// Euler's criterion at run time, a power with some twenty divisions for
// each prime, took most of the choice's time.
constexpr auto kSquareBitOffsets = [] {
    std::array<size_t, kScoredPrimes + 1> offsets{};
    for (size_t i = 0; i < kScoredPrimes; ++i) offsets[i + 1] = offsets[i] + kOddPrimes[i];
    return offsets;
}();

constexpr auto kSquareBits = [] {
    std::array<uint64_t, kSquareBitOffsets[kScoredPrimes] / 64 + 1> bits{};
    for (size_t i = 0; i < kScoredPrimes; ++i) {
        const uint64_t p = kOddPrimes[i];
        for (uint64_t x = 1; x <= p / 2; ++x) {
            const size_t bit = kSquareBitOffsets[i] + static_cast<size_t>(x * x % p);
            bits[bit / 64] |= uint64_t{1} << (bit % 64);
        }
    }
    return bits;
}();

bool isScoredSquare(size_t i, uint32_t residue) {
    const size_t bit = kSquareBitOffsets[i] + residue;
    return (kSquareBits[bit / 64] >> (bit % 64)) & 1;
}

// 2^32, 2^64 and 2^96 modulo each scored prime, for n mod p from n's four
// 32-bit limbs with one division of a word.
static_assert(kOddPrimes[kScoredPrimes - 1] < 1024);
constexpr auto kLimbPowers = [] {
    std::array<std::array<uint32_t, 3>, kScoredPrimes> powers{};
    for (size_t i = 0; i < kScoredPrimes; ++i) {
        const uint64_t p = kOddPrimes[i];
        const uint64_t power32 = (uint64_t{1} << 32) % p;
        powers[i] = {static_cast<uint32_t>(power32), static_cast<uint32_t>(power32 * power32 % p),
                     static_cast<uint32_t>(power32 * power32 % p * power32 % p)};
    }
    return powers;
}();

// Each prime's two terms of the score, log p / p where it divides k and
// 2 log p / (p - 1) where k n is a square, worked out once.
struct PrimeWeights {
    std::array<double, kScoredPrimes> divides;
    std::array<double, kScoredPrimes> square;
};

const PrimeWeights& primeWeights() {
    static const PrimeWeights weights = [] {
        PrimeWeights w{};
        for (size_t i = 0; i < kScoredPrimes; ++i) {
            const double p = kOddPrimes[i];
            const double logP = std::log(p);
            w.divides[i] = logP / p;
            w.square[i] = 2 * logP / (p - 1);
        }
        return w;
    }();
    return weights;
}

}  // namespace

int chooseMultiplier(const ScoredResidues& residues) {
    std::array<uint8_t, kScoredPrimes> nIsSquare{};
    for (size_t i = 0; i < kScoredPrimes; ++i) {
        nIsSquare[i] = isScoredSquare(i, residues.modPrime[i]) ? kSquare : kNotSquare;
    }
    const PrimeWeights& weights = primeWeights();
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
            const uint8_t kIsSquare = kMultiplierIsSquare[m][i];
            if (kIsSquare == kDivides) {
                score += weights.divides[i];
            } else if (kIsSquare == nIsSquare[i]) {
                score += weights.square[i];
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
    const uint64_t limb0 = lowWord(n) & UINT32_MAX;
    const uint64_t limb1 = lowWord(n) >> 32;
    const uint64_t limb2 = highWord(n) & UINT32_MAX;
    const uint64_t limb3 = highWord(n) >> 32;
    for (size_t i = 0; i < kScoredPrimes; ++i) {
        // Below 2^32 + 3 * 2^42: the primes are below 2^10.
        const uint64_t folded =
            limb0 + limb1 * kLimbPowers[i][0] + limb2 * kLimbPowers[i][1] + limb3 * kLimbPowers[i][2];
        residues.modPrime[i] = static_cast<uint32_t>(folded % kOddPrimes[i]);
    }
    return chooseMultiplier(residues);
}

}  // namespace tul::qs

#endif
