// ECM and rho each on their own: either one could fail silently inside
// factorize, since the other takes over, so each must find factors alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/ecm/find_factor.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/search.hpp"
#include "factor/rho/pollard_rho.hpp"
#include "factor/rho/rho_residues.hpp"
#include "tests/support/factorisations.hpp"
#include "tests/support/reference_prime.hpp"

namespace {

using tul::test::primeAtOrAbove;
using tul::test::primeBelow;

struct Semiprime {
    uint64_t n;
    uint64_t smallerPrime;
};

bool isProperFactor(uint64_t d, uint64_t n) { return d > 1 && d < n && n % d == 0; }

uint64_t nextPrime(uint64_t from) {
    uint64_t v = from | 1;
    while (!tul::test::referenceIsPrime(v)) v += 2;
    return v;
}

// Odd n below `limit` with at least two distinct primes, none below `least`,
// by trial division: what rho and ECM are given, on values far below the
// sizes factorize hands them, where every one can be checked.
std::vector<uint64_t> oddProductsOfDistinctPrimes(uint64_t least, uint64_t limit) {
    std::vector<uint64_t> values;
    for (uint64_t n = 3; n < limit; n += 2) {
        const tul::test::Factorisation factors = tul::test::trialDivisionFactors(n);
        if (factors.size() >= 2 && factors[0].first >= least) values.push_back(n);
    }
    return values;
}

// factorize gives rho only what is left past the table, at least 8167^2; the
// exact residues, which findFactorRho keeps for 2^60 on, run here too.
TEST(FactorSearchTest, RhoAloneSplitsEveryOddProductBelowTwoToTheEighteen) {
    for (const uint64_t n : oddProductsOfDistinctPrimes(3, 1 << 18)) {
        ASSERT_TRUE(isProperFactor(tul::findFactorRho(n), n)) << n;
        ASSERT_TRUE(isProperFactor(tul::detail::findFactorRhoExact(n), n)) << n;
    }
}

// Each residue range at the lazy limit: products p q of primes of 20 to 32 bits
// just below it, where the lazy products come closest to n 2^64, and just
// above it, where findFactorRho goes exact; and findFactorRho just below each
// power of two after it up to 2^64, so that a limit set too high shows.
TEST(FactorSearchTest, RhoSplitsSemiprimesOnBothSidesOfTheLazyLimit) {
    constexpr uint64_t kLimit = tul::detail::kRhoLazyLimit;
    for (const uint64_t p : {primeBelow(uint64_t{1} << 20), primeBelow(uint64_t{1} << 26),
                             primeBelow(uint64_t{1} << 30), uint64_t{1073741827}}) {
        const uint64_t below = primeBelow(kLimit / p + 1);
        ASSERT_LT(p * below, kLimit);
        const uint64_t above = primeAtOrAbove(below + 1);
        ASSERT_GT(p * above, kLimit);
        for (const uint64_t q : {below, above}) {
            const uint64_t n = p * q;
            const uint64_t exact = tul::detail::findFactorRhoExact(n);
            EXPECT_TRUE(exact == p || exact == q) << n << " gave " << exact;
            if (n < kLimit) {
                const uint64_t lazy = tul::detail::findFactorRhoLazy(n);
                EXPECT_TRUE(lazy == p || lazy == q) << n << " gave " << lazy;
            }
        }
        uint64_t top = kLimit;  // 2^61 to 2^64, which wraps to 0
        do {
            top <<= 1;
            const uint64_t q = primeBelow((top - 1) / p + 1);
            const uint64_t d = tul::findFactorRho(p * q);
            EXPECT_TRUE(d == p || d == q) << p * q << " gave " << d;
        } while (top != 0);
    }
}

// factorize gives ECM only values from 2^40 on. Below that a search of one
// batch of curves may give up (0), but whatever else it gives must divide; it
// finds a factor of 58% of these values today, so a search that gives up more
// often than it succeeds is broken.
TEST(FactorSearchTest, EcmAloneFindsOnlyFactorsBelowItsRange) {
    int found = 0;
    const std::vector<uint64_t> values = oddProductsOfDistinctPrimes(67, 1 << 19);
    for (const uint64_t n : values) {
        const uint64_t d = tul::findFactorEcm(n, 4);
        if (d == 0) continue;
        ASSERT_TRUE(isProperFactor(d, n)) << n << " gave " << d;
        ++found;
    }
    EXPECT_GT(found, static_cast<int>(values.size()) / 2);
}

uint64_t ecmWithReducedSums(uint64_t n, int maxCurves) {
    return tul::ecm::searchWithCurves<tul::ecm::ScalarLanes<tul::ecm::ReducedSums>>(tul::makeMontgomery(n), maxCurves);
}

// The reduced sums serve from 2^63 on only; the driver on them runs here on
// values far below, where every result is checked, and as often finds one.
TEST(FactorSearchTest, EcmWithReducedSumsFindsOnlyFactorsBelowItsRange) {
    int found = 0;
    const std::vector<uint64_t> values = oddProductsOfDistinctPrimes(67, 1 << 19);
    for (const uint64_t n : values) {
        const uint64_t d = ecmWithReducedSums(n, 4);
        if (d == 0) continue;
        ASSERT_TRUE(isProperFactor(d, n)) << n << " gave " << d;
        ++found;
    }
    EXPECT_GT(found, static_cast<int>(values.size()) / 2);
}

// A few for each of ECM's plans: factors of 20, 24, 28, 30 and 32 bits, values
// just below 2^63 where the sums are left unreduced, and above it where not.
const Semiprime kEcmSemiprimes[] = {
    {1164204175331u, 1006861u},
    {1244327088527u, 611951u},
    {1189085530037u, 643649u},
    {134438537086897u, 11375783u},
    {138101277577927u, 8675699u},
    {114374775091519u, 9613199u},
    {23622459201736069u, 147435259u},
    {70398321039423943u, 262280363u},
    {29955479098485427u, 148424323u},
    {1114965616702684909u, 868028123u},
    {1142879791697198941u, 597463381u},
    {1096945192010264693u, 733413137u},
    {7057354459012180783u, 2050834427u},
    {7827699444981422131u, 2013775009u},
    {9223372006630243261u, 3037000453u},
    {4956006125242301897u, 1567852271u},
    {10422036266572080233u, 3207702233u},
    {9491836160274472373u, 2658648197u},
    {12703041080794487219u, 3028279823u},
    {18446732296910569801u, 4294965193u},
    // Unbalanced: a 20-bit and a 24-bit prime times a large one.
    {2714124863068311097u, 758003u},
    {2469521885896506439u, 13433333u},
};

// The reduced sums too on those below 2^63, where findFactorEcm leaves them unreduced.
TEST(FactorSearchTest, EcmAloneSplitsSemiprimesOfEveryPlanSize) {
    for (const Semiprime& value : kEcmSemiprimes) {
        ASSERT_EQ(value.n % value.smallerPrime, 0u) << value.n;
        const uint64_t d = tul::findFactorEcm(value.n);
        EXPECT_TRUE(d == value.smallerPrime || d == value.n / value.smallerPrime) << value.n << " gave " << d;
        if (value.n >= tul::ecm::kLazySumsLimit) continue;
        const uint64_t reduced = ecmWithReducedSums(value.n, tul::kEcmCurveBudget);
        EXPECT_TRUE(reduced == value.smallerPrime || reduced == value.n / value.smallerPrime)
            << value.n << " gave " << reduced << " with the sums reduced";
    }
}

// In these the first batch of four curves meets a Z that shares a prime with
// n during stage 2, where the inversion fails: the factor must come from the
// product of the Z values, since the points of stage 1 do not hold it.
TEST(FactorSearchTest, EcmKeepsTheFactorThatAFailedInversionShows) {
    const uint64_t values[] = {4203247397548695523u, 3337967702288457419u, 2346887756289612659u, 3950445394247720987u};
    for (const uint64_t n : values) EXPECT_TRUE(isProperFactor(tul::findFactorEcm(n, 4), n)) << n;
}

// 3259 * 1627: the x denominators of the second batch's curves are
// 5 * 3259^2 and 1627^2, so the inversion that the first batch's stage 2
// shares with them fails in two lanes at once; the factor must come from it.
TEST(FactorSearchTest, EcmKeepsTheFactorThatTheNextCurvesDenominatorsShow) {
    const uint64_t n = uint64_t{3259} * 1627;
    for (const int maxCurves : {8, 400}) {
        const uint64_t d = tul::findFactorEcm(n, maxCurves);
        EXPECT_TRUE(d == 3259u || d == 1627u) << maxCurves << " curves gave " << d;
    }
}

// Many values at once, more than the lanes hold, of every plan's size and of
// every range of the scalar residues (below 2^62, below 2^63, above), mixed
// so that rounds hold several ranges and plans, with the values whose
// inversions meet a shared prime among them: with budgets too small for some,
// every value gets its own answer, a proper factor or 0; with the full budget
// every value is split.
TEST(FactorSearchTest, EcmOnManyValuesGivesEachValueItsOwnAnswer) {
    std::vector<uint64_t> n = {4203247397548695523u, 3337967702288457419u, 2346887756289612659u, 3950445394247720987u,
                               uint64_t{3259} * 1627};
    for (int i = 0; i < 60; ++i) {
        const int bits = 42 + (i * 7) % 23;  // 42 to 64 bits
        const uint64_t p = nextPrime((uint64_t{1} << (bits / 2 - 1)) + 7919 * static_cast<uint64_t>(i));
        n.push_back(p * nextPrime((uint64_t{3} << (bits - 2)) / p));
    }
    for (const int maxCurves : {1, 3, tul::kEcmCurveBudget}) {
        for (const size_t count : {n.size(), size_t{1}, size_t{5}}) {
            std::vector<uint64_t> divisor(count, 1);
            tul::findFactorsEcm(n.data(), static_cast<int>(count), divisor.data(), maxCurves);
            size_t split = 0;
            for (size_t i = 0; i < count; ++i) {
                ASSERT_NE(divisor[i], 1u) << n[i] << " got no answer";
                if (divisor[i] == 0) continue;
                ASSERT_TRUE(isProperFactor(divisor[i], n[i])) << n[i] << " gave " << divisor[i];
                ++split;
            }
            if (maxCurves == tul::kEcmCurveBudget) {
                EXPECT_EQ(split, count);
            }
            if (maxCurves == 1 && count == n.size()) {
                EXPECT_LT(split, count);
            }
        }
    }
    tul::findFactorsEcm(nullptr, 0, nullptr);
}

// Rho on its own range below 2^40, and on the largest values, where it is
// slowest but must still succeed: from 2^63 to about 1.2e19 twice the
// Montgomery form of 1 is not below n.
TEST(FactorSearchTest, RhoAloneSplitsSemiprimes) {
    const Semiprime semiprimes[] = {
        {18347447u, 2417u},
        {6232243439u, 51133u},
        {271276934837u, 278269u},
        {245732944367u, 9239u},
        {1099503239183u, 1048571u},
        {10422036266572080233u, 3207702233u},
        {18446732296910569801u, 4294965193u},
    };
    for (const Semiprime& value : semiprimes) {
        ASSERT_EQ(value.n % value.smallerPrime, 0u) << value.n;
        const uint64_t d = tul::findFactorRho(value.n);
        EXPECT_TRUE(d == value.smallerPrime || d == value.n / value.smallerPrime) << value.n << " gave " << d;
    }
}

}  // namespace
