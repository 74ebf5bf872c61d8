// The quadratic sieve alone: its factors of products of known primes
// across its sizes, of every class of multiplier, and its linear algebra
// against a brute-force search of the null space; then factorizeU128 on
// balanced products, where the sieve is the split that runs.
#include <gtest/gtest.h>

#include "factor/arith/u128.hpp"

#if TUL_U128

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "factor/arith/odd_primes.hpp"
#include "factor/factorize_u128.hpp"
#include "factor/qs/find_factor.hpp"
#include "factor/qs/linear_algebra.hpp"
#include "factor/qs/multiplier.hpp"
#include "factor/qs/prime_roots.hpp"
#include "tests/support/reference_prime_u128.hpp"

namespace {

using tul::u128;

void expectProperFactor(u128 n) {
    const u128 d = tul::qs::findFactor(n);
    ASSERT_TRUE(d > 1 && d < n && n % d == 0) << "no proper factor of " << static_cast<double>(n);
}

TEST(QuadraticSieveTest, SplitsProductsOfTwoPrimesFrom40To128Bits) {
    tul::test::Random random;
    for (int bits = 40; bits <= 128; bits += 4) {
        for (int i = 0; i < 3; ++i) {
            // Balanced, then one prime a quarter of the size shorter.
            const int small = i < 2 ? bits / 2 : bits / 2 - bits / 8;
            const u128 p = random.primeOfBits(small);
            const u128 q = random.primeOfBits(bits - small);
            const u128 d = tul::qs::findFactor(p * q);
            ASSERT_TRUE(d == p || d == q) << bits << " bits";
        }
    }
}

// Each product below 2^128 by its primes' bit lengths.
TEST(QuadraticSieveTest, SplitsRepeatedFactorsAndThreePrimes) {
    tul::test::Random random;
    for (int i = 0; i < 8; ++i) {
        const u128 p = random.primeOfBits(20 + 2 * i);
        const u128 q = random.primeOfBits(30 + 4 * i);
        expectProperFactor(p * p * q);
        expectProperFactor(random.primeOfBits(24 + 2 * i) * random.primeOfBits(26 + 2 * i) *
                           random.primeOfBits(28 + 3 * i));
        const u128 s = random.primeOfBits(14 + i);
        const u128 t = random.primeOfBits(15 + i);
        expectProperFactor(s * s * t * t * random.primeOfBits(28 + 2 * i));
    }
}

// Values of each residue mod 8 and of several multipliers, prime and not,
// so that each kind of k n is sieved at least once.
TEST(QuadraticSieveTest, SplitsValuesOfEachMultiplierClass) {
    tul::test::Random random;
    std::set<int> multipliers;
    std::set<int> classes;
    for (int i = 0; i < 400 && (multipliers.size() < 8 || classes.size() < 4); ++i) {
        const int bits = 60 + i % 60;
        const u128 n = random.primeOfBits(bits / 2) * random.primeOfBits(bits - bits / 2);
        const int k = tul::qs::chooseMultiplier(n);
        ASSERT_NE(std::find(std::begin(tul::qs::kMultipliers), std::end(tul::qs::kMultipliers), k),
                  std::end(tul::qs::kMultipliers));
        const int kind = static_cast<int>((n * static_cast<u128>(k)) % 8);
        if (multipliers.contains(k) && classes.contains(kind)) continue;
        multipliers.insert(k);
        classes.insert(kind);
        expectProperFactor(n);
    }
    // Just below 2^128 with a large multiplier, where k n passes 2^133.
    const u128 p = tul::test::fromWords(0, ~uint64_t{0} - 58);  // the largest prime below 2^64
    int large = 0;
    for (uint64_t q = ~uint64_t{0} - 82; large < 2; q -= 2) {
        const u128 n = p * q;
        if (!tul::test::referenceIsPrime(q) || tul::qs::chooseMultiplier(n) < 41) continue;
        expectProperFactor(n);
        ++large;
    }
    EXPECT_GE(multipliers.size(), 8u);
    EXPECT_EQ(classes.size(), 4u);
    EXPECT_TRUE(multipliers.contains(1));
}

// The Knuth-Schroeppel choice worked out plainly: n mod p by the two-word
// division, each square by Euler's criterion, the score term by term.
int referenceMultiplier(u128 n) {
    double bestScore = -1e9;
    int best = 1;
    for (const int k : tul::qs::kMultipliers) {
        const auto kn8 = static_cast<uint32_t>(n % 8 * static_cast<u128>(k) % 8);
        double score = -0.5 * std::log(static_cast<double>(k));
        score += kn8 == 1 ? 2 * std::log(2.0) : kn8 == 5 ? std::log(2.0) : 0.5 * std::log(2.0);
        for (int i = 0; i < tul::qs::kScoredPrimes; ++i) {
            const uint32_t p = tul::kOddPrimes[static_cast<size_t>(i)];
            const double logP = std::log(static_cast<double>(p));
            const auto r = static_cast<uint32_t>(n % p);
            const uint32_t kr = static_cast<uint32_t>(k) % p;
            if (kr == 0) {
                score += logP / p;
            } else if (tul::qs::isSquareModPrime(kr, p) == tul::qs::isSquareModPrime(r, p)) {
                score += 2 * logP / (p - 1);
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

// The choice from n's residues folded from 32-bit limbs and the squares'
// table against the plain computation, on random values of every width and
// on values whose limbs are all ones, where the folded sum is largest.
TEST(QuadraticSieveTest, MultiplierMatchesThePlainComputation) {
    tul::test::Random random;
    std::vector<u128> values;
    for (int bits = 65; bits <= 128; ++bits) {
        for (int i = 0; i < 8; ++i) values.push_back((random.next() >> (128 - bits)) | (u128{1} << (bits - 1)) | 1);
    }
    for (const int ones : {64, 96, 127, 128}) values.push_back(ones == 128 ? ~u128{0} : (u128{1} << ones) - 1);
    std::set<int> chosen;
    for (const u128 n : values) {
        const int k = tul::qs::chooseMultiplier(n);
        ASSERT_EQ(k, referenceMultiplier(n)) << static_cast<double>(n);
        chosen.insert(k);
    }
    EXPECT_GE(chosen.size(), 10u);  // the table's rows for many k, not one
}

// Squares, square roots and inverses modulo primes of each class mod 8 (and
// 65537 and 40961, where Tonelli-Shanks takes its longest loops), against
// the squares of every residue.
TEST(QuadraticSieveTest, ArithmeticModuloAPrimeMatchesBruteForce) {
    for (const uint32_t p : {3u, 5u, 7u, 17u, 41u, 8161u, 8167u, 40961u, 65537u, 131071u}) {
        std::vector<char> square(p, 0);
        for (uint64_t x = 1; x < p; ++x) square[x * x % p] = 1;
        for (uint32_t a = 1; a < p; ++a) {
            ASSERT_EQ(tul::qs::isSquareModPrime(a, p), square[a] != 0) << a << " mod " << p;
            ASSERT_EQ(uint64_t{tul::qs::inverseModPrime(a, p)} * a % p, 1u) << a << " mod " << p;
            if (!square[a]) continue;
            const uint64_t root = tul::qs::squareRootModPrime(a, p);
            ASSERT_EQ(root * root % p, a) << a << " mod " << p;
        }
    }
}

// Rows as bit masks over at most 14 rows and 12 columns: every subset of
// rows tried, the null space counted, and each dependency the algebra gives
// checked to be one and independent of the others.
TEST(QuadraticSieveTest, DependenciesMatchBruteForceOnSmallMatrices) {
    tul::test::Random random;
    for (int trial = 0; trial < 300; ++trial) {
        const int rowCount = 1 + static_cast<int>(random.next() % 14);
        const int columnCount = 1 + static_cast<int>(random.next() % 12);
        const int density = 1 + static_cast<int>(random.next() % 4);  // about 1 in density+1 bits set
        std::vector<uint32_t> masks(static_cast<size_t>(rowCount));
        std::vector<std::vector<int>> rows(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            for (int c = 0; c < columnCount; ++c) {
                if (random.next() % static_cast<u128>(density + 1) != 0) continue;
                masks[static_cast<size_t>(r)] |= 1u << c;
                rows[static_cast<size_t>(r)].push_back(c);
            }
        }
        int nullSpace = 0;  // 2^nullity subsets sum to zero, the empty one included
        for (uint32_t subset = 0; subset < (1u << rowCount); ++subset) {
            uint32_t sum = 0;
            for (int r = 0; r < rowCount; ++r) {
                if ((subset >> r) & 1) sum ^= masks[static_cast<size_t>(r)];
            }
            if (sum == 0) ++nullSpace;
        }
        int nullity = 0;
        while ((1 << nullity) < nullSpace) ++nullity;
        const int wanted = trial % 3 == 0 ? 2 : 64;
        const auto dependencies = tul::qs::findDependencies(rows, columnCount, wanted);
        ASSERT_EQ(static_cast<int>(dependencies.size()), std::min(nullity, wanted)) << "trial " << trial;
        std::vector<uint32_t> sets;
        for (const auto& dependency : dependencies) {
            uint32_t set = 0;
            uint32_t sum = 0;
            for (const int r : dependency) {
                ASSERT_TRUE(r >= 0 && r < rowCount && !((set >> r) & 1));
                set |= 1u << r;
                sum ^= masks[static_cast<size_t>(r)];
            }
            ASSERT_EQ(sum, 0u) << "trial " << trial;
            sets.push_back(set);
        }
        // Independent: no nonempty combination of them is empty.
        for (uint32_t combination = 1; combination < (1u << sets.size()); ++combination) {
            uint32_t set = 0;
            for (size_t i = 0; i < sets.size(); ++i) {
                if ((combination >> i) & 1) set ^= sets[i];
            }
            ASSERT_NE(set, 0u) << "trial " << trial;
        }
    }
}

// The whole two-word pipeline on balanced products, each prime of half the size.
TEST(QuadraticSieveTest, FactorizeU128SplitsBalancedProducts) {
    tul::test::Random random;
    for (int bits = 66; bits <= 128; bits += 2) {
        const u128 p = random.primeOfBits(bits / 2);
        const u128 q = random.primeOfBits(bits - bits / 2);
        const tul::FactorTableU128 table = tul::factorizeU128(p * q);
        ASSERT_EQ(table.count, 2) << bits << " bits";
        EXPECT_EQ(table.prime[0], std::min(p, q));
        EXPECT_EQ(table.prime[1], std::max(p, q));
        EXPECT_EQ(table.exponent[0] + table.exponent[1], 2);
    }
}

}  // namespace

#endif
