// The engine below 2^32: the table of smallest factors and the hashed strong
// test against sieves and trial division, and the composites that fool many
// bases; whole factorisations at each boundary between the methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "factor/factorize.hpp"
#include "factor/small/factorize_small.hpp"
#include "factor/small/primality.hpp"
#include "factor/small/smallest_factors.hpp"
#include "tests/support/factorisations.hpp"

namespace {

using tul::test::engineFactors;
using tul::test::Factorisation;
using tul::test::trialDivisionFactors;

bool isPrimeByTrialDivision(uint64_t n) {
    const Factorisation factors = trialDivisionFactors(n);
    return n > 1 && factors.size() == 1 && factors[0].second == 1;
}

// The n the strong test answers for: odd, from 2^16 on, no prime factor below 64.
bool isTestedBySmallPrimality(uint64_t n) {
    if (n < tul::kSmallPrimalityLeast || n % 2 == 0) return false;
    for (uint64_t p = 3; p < tul::kSmallPrimalityTrialBound; p += 2) {
        if (n % p == 0) return false;
    }
    return true;
}

TEST(SmallestFactorsTest, GivesTheSmallestOddPrimeOfEveryOddNumber) {
    std::vector<uint32_t> oddPrimes;
    for (uint32_t p = 3; p < 1024; p += 2) {
        if (isPrimeByTrialDivision(p)) oddPrimes.push_back(p);
    }
    const uint8_t* place = tul::smallestFactors();
    for (uint32_t n = 1; n < tul::kSmallestFactorsLimit; n += 2) {
        int expected = 0;
        for (size_t k = 0; k < oddPrimes.size() && oddPrimes[k] * oddPrimes[k] <= n; ++k) {
            if (n % oddPrimes[k] == 0) {
                expected = static_cast<int>(k) + 1;
                break;
            }
        }
        ASSERT_EQ(place[n >> 1], expected) << n;
    }
}

// A sieve of [start, start + length) by the odd primes below 2^16.
std::vector<bool> compositesFrom(uint64_t start, uint64_t length) {
    std::vector<bool> composite(length);
    for (uint64_t p = 3; p < (1u << 16); p += 2) {
        if (!isPrimeByTrialDivision(p)) continue;
        uint64_t multiple = std::max(p * p, (start + p - 1) / p * p);
        for (; multiple < start + length; multiple += p) composite[multiple - start] = true;
    }
    return composite;
}

TEST(SmallPrimalityTest, AgreesWithASieveAtBothEndsOfItsRange) {
    constexpr uint64_t kLength = 1 << 20;
    for (const uint64_t start : {uint64_t{tul::kSmallPrimalityLeast}, (uint64_t{1} << 32) - kLength}) {
        const std::vector<bool> composite = compositesFrom(start, kLength);
        for (uint64_t i = 0; i < kLength; ++i) {
            const uint64_t n = start + i;
            if (!isTestedBySmallPrimality(n)) continue;
            ASSERT_EQ(tul::isPrimeSmall(static_cast<uint32_t>(n)), !composite[i]) << n;
        }
    }
}

// p (k p - k + 1) with both factors prime is a strong pseudoprime to about one
// base in seven: a base from the wrong slot, or a wrong hash, would let some
// of these through.
TEST(SmallPrimalityTest, RejectsCompositesThatFoolManyBases) {
    int foolBaseTwo = 0;
    int tested = 0;
    for (uint64_t p = 67; p * (2 * p - 1) < (uint64_t{1} << 32); p += 2) {
        if (!isPrimeByTrialDivision(p)) continue;
        for (uint64_t k = 2; k <= 4; ++k) {
            const uint64_t q = k * p - k + 1;
            const uint64_t n = p * q;
            if (n < tul::kSmallPrimalityLeast || n >= (uint64_t{1} << 32) || !isPrimeByTrialDivision(q)) continue;
            ++tested;
            if (tul::isStrongProbablePrime32(static_cast<uint32_t>(n), 2)) ++foolBaseTwo;
            EXPECT_FALSE(tul::isPrimeSmall(static_cast<uint32_t>(n))) << n << " = " << p << " * " << q;
        }
    }
    EXPECT_EQ(tested, 2441);
    EXPECT_EQ(foolBaseTwo, 363);  // what base 2 alone would get wrong
}

// Each boundary between the methods, and each kind of rest: a prime, a prime
// square, and two primes above the trial-division table, found by Hart's
// method or, for 64601 * 64667, which takes it over 5,000 tries, by rho.
TEST(FactorizeSmallTest, MatchesTrialDivisionAtEachBoundary) {
    std::vector<uint64_t> values;
    const uint64_t boundaries[] = {uint64_t{1} << 20, uint64_t{1} << 22, uint64_t{2053} * 2053, uint64_t{1} << 32};
    for (const uint64_t boundary : boundaries) {
        for (uint64_t n = boundary - 3000; n < boundary + 3000; ++n) values.push_back(n);
    }
    for (const uint64_t p : {2053u, 2063u, 4093u, 65521u}) values.push_back(p * p);
    const std::pair<uint64_t, uint64_t> twoLargePrimes[] = {
        {2053, 2063}, {2053, 2092043}, {46337, 46349}, {65519, 65521}, {64601, 64667}, {3, 1431655751}, {61, 70409299}};
    for (const auto& [p, q] : twoLargePrimes) {
        values.push_back(p * q);
        if (p * q * 2 < (uint64_t{1} << 32)) values.push_back(p * q * 2);
    }
    values.push_back(UINT32_MAX);
    for (const uint64_t n : values) ASSERT_EQ(engineFactors(n), trialDivisionFactors(n)) << n;
}

Factorisation smallPathFactors(uint32_t n, const uint8_t* smallest) {
    tul::FactorTable table;
    const int count = tul::factorizeSmallWith(n, smallest, table);
    return tul::test::tableFactors(table, count);
}

// The factorisations of [start, start + length) by dividing every multiple of
// each prime below 2^16 out of its place; what is left in a place is 1 or a prime.
std::vector<Factorisation> sievedFactorisations(uint64_t start, uint64_t length) {
    std::vector<Factorisation> factors(length);
    std::vector<uint64_t> rest(length);
    for (uint64_t i = 0; i < length; ++i) rest[i] = start + i;
    for (uint64_t p = 2; p < (1u << 16); ++p) {
        if (!isPrimeByTrialDivision(p)) continue;
        for (uint64_t multiple = (start + p - 1) / p * p; multiple < start + length; multiple += p) {
            const uint64_t i = multiple - start;
            factors[i].emplace_back(p, 0);
            while (rest[i] % p == 0) {
                rest[i] /= p;
                ++factors[i].back().second;
            }
        }
    }
    for (uint64_t i = 0; i < length; ++i) {
        if (rest[i] > 1) factors[i].emplace_back(rest[i], 1);
    }
    return factors;
}

// A single value below 2^20 is answered by trial division, a batch by the
// table of smallest factors: each against a sieve on every value below 2^20,
// and on those above whose rest falls below it once the primes below 64 are out.
TEST(FactorizeSmallTest, TrialDivisionAndTheTableOfSmallestFactorsMatchASieve) {
    const uint8_t* smallest = tul::smallestFactors();
    constexpr uint64_t kLength = tul::kSmallestFactorsLimit + (1u << 17) - 2;
    const std::vector<Factorisation> expected = sievedFactorisations(2, kLength);
    for (uint32_t n = 2; n < 2 + kLength; ++n) {
        ASSERT_EQ(smallPathFactors(n, nullptr), expected[n - 2]) << n;
        ASSERT_EQ(smallPathFactors(n, smallest), expected[n - 2]) << n;
    }
}

// Trial division alone, past the bound from which a large rest is tested for
// primality at once (2^22), around the square of the first prime past the
// trial bound, and at the top of the range, where a tested rest with a trial
// factor below 2^11 leaves a prime past 2053^2: every value of each stretch.
TEST(FactorizeSmallTest, TrialDivisionMatchesASieveOnEachStretchOfItsRange) {
    constexpr uint64_t kLength = 1 << 18;
    for (const uint64_t start :
         {uint64_t{1} << 22, uint64_t{2053} * 2053 - kLength / 2, (uint64_t{1} << 32) - kLength}) {
        const std::vector<Factorisation> expected = sievedFactorisations(start, kLength);
        for (uint64_t i = 0; i < kLength; ++i) {
            const auto n = static_cast<uint32_t>(start + i);
            ASSERT_EQ(smallPathFactors(n, nullptr), expected[i]) << n;
        }
    }
}

}  // namespace
