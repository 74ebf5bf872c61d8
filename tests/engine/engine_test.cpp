// The engine against a brute-force reference on every small number, and on a
// table of values that trip up primality tests and factor searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "factor/ecm/find_factor.hpp"
#include "factor/factorize.hpp"
#include "factor/factorize_wide.hpp"
#include "factor/primality/primality.hpp"
#include "tests/support/factorisations.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::test::engineFactors;
using tul::test::Factorisation;
using tul::test::trialDivisionFactors;

bool isSinglePrime(const Factorisation& factors, uint64_t n) {
    return factors.size() == 1 && factors[0].first == n && factors[0].second == 1;
}

TEST(EngineTest, MatchesBruteForceOnEverySmallNumber) {
    for (uint64_t n = 2; n < (1u << 17); ++n) {
        const Factorisation expected = trialDivisionFactors(n);
        ASSERT_EQ(engineFactors(n), expected) << n;
        ASSERT_EQ(tul::isPrime(n), isSinglePrime(expected, n)) << n;
        ASSERT_EQ(tul::test::referenceIsPrime(n), isSinglePrime(expected, n)) << n;
    }
}

Factorisation wideFactors(uint64_t n) {
    tul::FactorTable table;
    const int count = tul::detail::factorizeWide(n, table);
    return tul::test::tableFactors(table, count);
}

// factorize takes every value below 2^32 to the 32-bit path, so the 64-bit
// trial division, its stop test and its rest recorded as a prime would never
// meet a brute force without this.
TEST(EngineTest, SixtyFourBitPipelineMatchesBruteForceOnEverySmallNumber) {
    for (uint64_t n = 2; n < (1u << 17); ++n) ASSERT_EQ(wideFactors(n), trialDivisionFactors(n)) << n;
}

// A prime in [low, high), by the tests' own primality test.
uint64_t primeBetween(tul::test::Xorshift& words, uint64_t low, uint64_t high) {
    for (;;) {
        const uint64_t candidate = low + words.next() % (high - low);
        if (tul::test::referenceIsPrime(candidate)) return candidate;
    }
}

// Products of two or three primes past the trial table (8167 on), of 26 to 64
// bits, squares among them: factorisations known by construction, split by
// each method on sizes factorize never gives it.
TEST(EngineTest, EachSplitMethodFactorsProductsOfLargePrimes) {
    const tul::SplitMethods methods[] = {
        {0, tul::kEcmCurveBudget},  // ECM on every split, below 2^40 too
        {UINT64_MAX, 0},            // rho alone, above 2^40 too
        {0, 4},                     // one batch of curves, then rho behind it
    };
    tul::test::Xorshift words;
    for (const tul::SplitMethods& method : methods) {
        for (int i = 0; i < 300; ++i) {
            const int bits = 13 + static_cast<int>(words.next() % 20);  // 13 to 32
            const uint64_t p = primeBetween(words, 8167, uint64_t{1} << bits);
            const uint64_t q = i % 5 == 0 ? p : primeBetween(words, 8167, std::min(UINT64_MAX / p, uint64_t{1} << 32));
            std::vector<uint64_t> primes = {p, q};
            if (i % 3 == 0 && UINT64_MAX / (p * q) > 8167)
                primes.push_back(primeBetween(words, 8167, UINT64_MAX / (p * q)));
            std::sort(primes.begin(), primes.end());
            Factorisation expected;
            uint64_t n = 1;
            for (const uint64_t prime : primes) {
                n *= prime;
                if (!expected.empty() && expected.back().first == prime) {
                    ++expected.back().second;
                } else {
                    expected.emplace_back(prime, 1);
                }
            }
            tul::FactorTable table;
            const int count = tul::detail::factorizeWide(n, table, method);
            ASSERT_EQ(tul::test::tableFactors(table, count), expected)
                << n << " with ECM from " << method.ecmFrom << ", " << method.ecmCurves << " curves";
        }
    }
}

// The check behind factorize's postcondition, on a table wrong in each way.
TEST(EngineTest, FactorisationCheckRejectsEveryKindOfWrongTable) {
    struct WrongTable {
        uint64_t n;
        Factorisation factors;
    };
    const WrongTable wrong[] = {
        {12, {}},                        // nothing
        {12, {{3, 1}, {2, 2}}},          // decreasing
        {12, {{2, 1}, {2, 1}, {3, 1}}},  // a prime twice
        {36, {{4, 1}, {9, 1}}},          // not primes
        {12, {{2, 2}, {3, 0}}},          // an exponent of 0
        {24, {{2, 2}, {3, 1}}},          // short of n
        {12, {{2, 3}, {3, 1}}},          // past n
        {uint64_t{1} << 63, {{2, 64}}},  // past 2^64
        {15, {{3, 1}, {5, 1}, {7, 1}}},  // a prime too many
    };
    for (const WrongTable& value : wrong) {
        tul::FactorTable table;
        int count = 0;
        for (const auto& [prime, exponent] : value.factors) {
            ++count;
            table.prime[count] = prime;
            table.exponent[count] = exponent;
        }
        EXPECT_FALSE(tul::detail::isFactorisationOf(value.n, table, count)) << value.n;
    }
    tul::FactorTable table;
    EXPECT_TRUE(tul::detail::isFactorisationOf(360, table, tul::factorize(360, table)));
}

TEST(EngineTest, LeavesSlotZeroAndTheSlotsAfterTheLastUntouched) {
    tul::FactorTable table;
    table.prime.fill(7);
    table.exponent.fill(1);
    ASSERT_EQ(tul::factorize(360, table), 3);
    EXPECT_EQ(table.prime[0], 7u);
    EXPECT_EQ(table.exponent[0], 1u);
    EXPECT_EQ(table.prime[4], 7u);
    EXPECT_EQ(table.exponent[4], 1u);
}

struct HardValue {
    uint64_t n;
    Factorisation factors;
};

const HardValue kHardValues[] = {
    // Strong pseudoprimes to several small bases, and Carmichael numbers.
    {3215031751u, {{151, 1}, {751, 1}, {28351, 1}}},
    {3825123056546413051u, {{149491, 1}, {747451, 1}, {34233211, 1}}},
    {2047, {{23, 1}, {89, 1}}},
    {561, {{3, 1}, {11, 1}, {17, 1}}},
    {41041, {{7, 1}, {11, 1}, {13, 1}, {41, 1}}},
    {321197185, {{5, 1}, {19, 1}, {23, 1}, {29, 1}, {37, 1}, {137, 1}}},
    {5394826801u, {{7, 1}, {13, 1}, {17, 1}, {23, 1}, {31, 1}, {67, 1}, {73, 1}}},
    // Lucas pseudoprimes for the parameters the test uses, composite for it.
    {5777, {{53, 1}, {109, 1}}},
    {10877, {{73, 1}, {149, 1}}},
    // Squares and cubes of large primes, and a prime power of a table prime.
    {4294967291u * uint64_t{4294967291u}, {{4294967291u, 2}}},
    {2642239u * uint64_t{2642239u} * 2642239u, {{2642239, 3}}},
    {1000003u * uint64_t{1000003u} * 1000003u, {{1000003, 3}}},
    {8161u * uint64_t{8161u} * 8161u * 8161u, {{8161, 4}}},
    {8167u * uint64_t{8167u} * 8167u * 8167u, {{8167, 4}}},
    {1009u * uint64_t{1009u} * 1009u * 1009u * 1009u * 1009u, {{1009, 6}}},
    {65521u * uint64_t{65521u} * 65537u, {{65521, 2}, {65537, 1}}},
    // Two primes near 2^32, and a balanced product near 2^64.
    {4294967291u * uint64_t{4294967279u}, {{4294967279u, 1}, {4294967291u, 1}}},
    {3037000453u * uint64_t{3037000493u}, {{3037000453u, 1}, {3037000493u, 1}}},
    // Powers of two and three, the most distinct primes, the upper limits.
    {uint64_t{1} << 62, {{2, 62}}},
    {uint64_t{1} << 63, {{2, 63}}},
    {4052555153018976267u, {{3, 39}}},
    {614889782588491410u,
     {{2, 1},
      {3, 1},
      {5, 1},
      {7, 1},
      {11, 1},
      {13, 1},
      {17, 1},
      {19, 1},
      {23, 1},
      {29, 1},
      {31, 1},
      {37, 1},
      {41, 1},
      {43, 1},
      {47, 1}}},
    {8999999999999999999u, {{7589, 1}, {16937, 1}, {177127, 1}, {395309, 1}}},
    {8999999999999999983u, {{8999999999999999983u, 1}}},
    {18446744073709551615u, {{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {6700417, 1}}},
    {18446744073709551557u, {{18446744073709551557u, 1}}},
    {18446744073709551533u, {{18446744073709551533u, 1}}},
    // Primes at and just past each bound of the 64-bit trial division (257,
    // the end of the first pass; 8161, the end of the table; 8167, the first
    // prime past it), and rests that are the square of the prime where a block
    // of the square test starts (3, 263, 359): all above 2^32, so that the
    // 64-bit path takes them.
    {uint64_t{9} << 32, {{2, 32}, {3, 2}}},
    {uint64_t{257} << 32, {{2, 32}, {257, 1}}},
    {uint64_t{257} * 257 << 16, {{2, 16}, {257, 2}}},
    {uint64_t{263} << 32, {{2, 32}, {263, 1}}},
    {uint64_t{263} * 263 << 16, {{2, 16}, {263, 2}}},
    {uint64_t{359} * 359 << 16, {{2, 16}, {359, 2}}},
    {uint64_t{8161} * 8161 << 7, {{2, 7}, {8161, 2}}},
    {uint64_t{8167} << 32, {{2, 32}, {8167, 1}}},
    {uint64_t{8167} * 8167 << 7, {{2, 7}, {8167, 2}}},
    {uint64_t{8167} * 8171 << 7, {{2, 7}, {8167, 1}, {8171, 1}}},
    {uint64_t{8167} * 8171 * 8179, {{8167, 1}, {8171, 1}, {8179, 1}}},
    // The same primes below 2^32, where the 32-bit path takes them.
    {257, {{257, 1}}},
    {uint64_t{257} * 257, {{257, 2}}},
    {8167u * uint64_t{8171u}, {{8167, 1}, {8171, 1}}},
};

TEST(EngineTest, FactorsHardValues) {
    for (const HardValue& value : kHardValues) {
        EXPECT_EQ(engineFactors(value.n), value.factors) << value.n;
        EXPECT_EQ(tul::isPrime(value.n), isSinglePrime(value.factors, value.n)) << value.n;
        EXPECT_EQ(tul::test::referenceIsPrime(value.n), isSinglePrime(value.factors, value.n)) << value.n;
    }
}

// Values from the whole 64-bit range, above the program's limit too: the primes
// come out increasing, each is prime by a test apart from the engine's, and
// their powers multiply back to n.
TEST(EngineTest, FactorsMultiplyBackToTheValueAndArePrime) {
    tul::test::Xorshift words;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t n = words.next() | 2;
        uint64_t product = 1;
        uint64_t previous = 1;
        for (const auto& [prime, exponent] : engineFactors(n)) {
            EXPECT_GT(prime, previous) << n;
            EXPECT_TRUE(tul::test::referenceIsPrime(prime)) << n;
            for (uint64_t e = 0; e < exponent; ++e) product *= prime;
            previous = prime;
        }
        ASSERT_EQ(product, n);
    }
}

}  // namespace
