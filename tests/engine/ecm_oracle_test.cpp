// The exact oracle for ECM's stages: for primes p small enough to find the
// order of each table curve's starting point modulo p by baby steps and giant
// steps, the stage that finds p is known in advance. Stage 1 finds it when
// that order divides the product of the prime powers up to B1; otherwise
// stage 2 finds it when the order r of the point that stage 1 leaves divides
// m D - j or m D + j for a pair that some prime of (B1, B2] marks. The stages
// run on p q, q a larger prime, and must find p on exactly those curves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "factor/arith/u128.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/find_factor_u128.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"
#include "factor/ecm/torsion_curves.hpp"
#include "tests/support/affine_curve.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/reference_prime_u128.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::ecm::kTorsionEightCurveCount;
using tul::ecm::kTorsionEightCurves;
using tul::ecm::Plan;
using Affine = tul::test::AffinePoint;
using tul::test::affineMultiple;
using tul::test::affineSum;
// Arithmetic modulo a prime p below 2^21: every product fits 64 bits.
using tul::test::primeAtOrAbove;
using tul::test::primeBelow;
using tul::test::primeInverse;
using tul::test::primePower;

uint64_t residue(int64_t value, uint64_t p) {
    const int64_t r = value % static_cast<int64_t>(p);
    return static_cast<uint64_t>(r < 0 ? r + static_cast<int64_t>(p) : r);
}

// A table curve modulo p as B y^2 = x^3 + A x^2 + x with its starting point
// (x0, 1), so B = x0^3 + A x0^2 + x0.
struct CurveModP : tul::test::AffineCurve {
    uint64_t x0;
    bool good;  // nonsingular, and the point not of order 2
};

CurveModP reduce(const tul::ecm::TorsionEightCurve& curve, uint64_t p) {
    CurveModP c{{p, 0, 0}, 0, false};
    const uint64_t a24Denominator = residue(curve.a24Denominator, p);
    const uint64_t xDenominator = residue(curve.xDenominator, p);
    if (a24Denominator == 0 || xDenominator == 0) return c;
    const uint64_t a24 = residue(curve.a24Numerator, p) * primeInverse(a24Denominator, p) % p;
    c.a = (4 * a24 + p - 2) % p;
    c.x0 = residue(curve.xNumerator, p) * primeInverse(xDenominator, p) % p;
    c.b = ((c.x0 * c.x0 % p) * c.x0 + (c.a * c.x0 % p) * c.x0 + c.x0) % p;
    c.good = (c.a * c.a + p - 4) % p != 0 && c.b != 0;
    return c;
}

// The order of the point: a multiple M of it in Hasse's interval
// [p + 1 - 2 sqrt p, p + 1 + 2 sqrt p] by baby and giant steps, then every
// prime that M can lose.
uint64_t orderOfPoint(const CurveModP& c) {
    const Affine point{c.x0, 1, false};
    uint64_t root = 0;
    while ((root + 1) * (root + 1) <= c.p) ++root;
    const uint64_t low = c.p + 1 - 2 * (root + 1);
    const uint64_t width = 4 * (root + 1) + 1;
    uint64_t babies = 1;
    while (babies * babies < width) ++babies;
    // baby[j] = j P for j = 0 .. babies; the giant steps (2 babies + 1) P from
    // low P each meet some +- j P within the interval.
    std::vector<Affine> baby{{0, 0, true}, point};
    for (uint64_t j = 2; j <= babies; ++j) baby.push_back(affineSum(c, baby.back(), point));
    const Affine giant = affineMultiple(c, point, 2 * babies + 1);
    Affine at = affineMultiple(c, point, low + babies);  // the middle of the first window
    uint64_t found = 0;
    for (uint64_t centre = low + babies; found == 0; centre += 2 * babies + 1) {
        for (uint64_t j = 0; j <= babies && found == 0; ++j) {
            const Affine& b = baby[j];
            if (at.infinity || b.infinity) {
                if (at.infinity && b.infinity) found = centre;
                continue;
            }
            if (at.x != b.x) continue;
            found = at.y == b.y ? centre - j : centre + j;  // at = j P, or at = -j P
        }
        at = affineSum(c, at, giant);
    }
    std::vector<uint64_t> primes;
    uint64_t rest = found;
    for (uint64_t d = 2; d * d <= rest; ++d) {
        if (rest % d != 0) continue;
        primes.push_back(d);
        while (rest % d == 0) rest /= d;
    }
    if (rest > 1) primes.push_back(rest);
    uint64_t order = found;
    for (const uint64_t prime : primes) {
        while (order % prime == 0 && affineMultiple(c, point, order / prime).infinity) order /= prime;
    }
    return order;
}

// The points' count by Legendre symbols: p + 1 + sum over x of ((x^3 + A x^2 + x) / p)
// times (B / p), for the twist that B picks.
uint64_t pointCount(const CurveModP& c) {
    auto legendre = [&](uint64_t v) -> int64_t {
        if (v == 0) return 0;
        return primePower(v, (c.p - 1) / 2, c.p) == 1 ? 1 : -1;
    };
    int64_t total = 0;
    for (uint64_t x = 0; x < c.p; ++x) total += legendre(((x * x % c.p) * x + (c.a * x % c.p) * x + x) % c.p);
    return static_cast<uint64_t>(static_cast<int64_t>(c.p) + 1 + legendre(c.b) * total);
}

enum class Stage { none, one, two, unpredicted };

// What the stages of a plan with bounds B1, B2 and giant step D do with a
// point of that order; unpredicted when the order that stage 1 leaves has a
// prime up to B1 (a power of a small prime past B1): then some multiple that
// the chains pass through may meet the point at infinity, where x-only sums
// are undefined.
struct Bounds {
    uint64_t b1;
    uint64_t b2;
    uint64_t giantStep;
    std::vector<uint64_t> pairValues;  // m D - j and m D + j of every marked pair
};

Bounds boundsOf(uint64_t b1, uint64_t b2, uint64_t giantStep) {
    Bounds bounds{b1, b2, giantStep, {}};
    for (uint64_t j = 1; 2 * j < bounds.giantStep; j += 2) {
        uint64_t a = j, d = bounds.giantStep;
        while (d != 0) {
            const uint64_t t = a % d;
            a = d;
            d = t;
        }
        if (a != 1) continue;
        for (uint64_t m = 1; m * bounds.giantStep - j <= bounds.b2; ++m) {
            const uint64_t below = m * bounds.giantStep - j, above = m * bounds.giantStep + j;
            auto inRange = [&](uint64_t v) {
                return v > bounds.b1 && v <= bounds.b2 && tul::test::referenceIsPrime(v);
            };
            if (inRange(below) || inRange(above)) {
                bounds.pairValues.push_back(below);
                bounds.pairValues.push_back(above);
            }
        }
    }
    return bounds;
}

Bounds boundsOf(const Plan& plan) {
    return boundsOf(static_cast<uint64_t>(plan.b1), static_cast<uint64_t>(plan.b2),
                    static_cast<uint64_t>(plan.giantStep));
}

Stage predict(const Bounds& bounds, uint64_t order) {
    uint64_t left = order;
    for (uint64_t prime = 2; prime <= bounds.b1; ++prime) {
        bool isPrime = true;
        for (uint64_t d = 2; d * d <= prime; ++d) isPrime = isPrime && prime % d != 0;
        if (!isPrime) continue;
        for (uint64_t power = prime; power <= bounds.b1 && left % prime == 0; power *= prime) left /= prime;
        if (left % prime == 0) return Stage::unpredicted;
    }
    if (left == 1) return Stage::one;
    for (const uint64_t v : bounds.pairValues) {
        if (v % left == 0) return Stage::two;
    }
    return Stage::none;
}

struct Tally {
    int predicted = 0;
    int unpredicted = 0;
    int byStageOne = 0;
    int byStageTwo = 0;
    int batchesSkipped = 0;
    int lostToQ = 0;  // lanes left out because stage 2 met q as well
};

// Runs the table's curves on n = p q and compares each lane with the
// prediction for its curve modulo p.
template <typename L>
void checkPlan(int planIndex, uint64_t p, uint64_t q, Tally& tally) {
    const Plan& plan = tul::ecm::kPlans[planIndex];
    const Bounds bounds = boundsOf(plan);
    const uint64_t n = p * q;
    ASSERT_TRUE(tul::ecm::planIndexForSize(n) == planIndex || tul::ecm::planIndexForFirstVectorBatch(n) == planIndex ||
                tul::ecm::planIndexForManyScalarValues(n) == planIndex ||
                tul::ecm::planIndexForOneScalarValue(n) == planIndex)
        << n;
    const tul::Montgomery scalar = tul::makeMontgomery(n);
    const typename L::Modulus m = L::broadcast(scalar);
    for (int first = 0; first + L::kLanes <= kTorsionEightCurveCount; first += L::kLanes) {
        std::array<Stage, L::kLanes> expected;
        for (int k = 0; k < L::kLanes; ++k) {
            const CurveModP c = reduce(kTorsionEightCurves[first + k], p);
            expected[k] = c.good ? predict(bounds, orderOfPoint(c)) : Stage::unpredicted;
        }
        const tul::ecm::Curves<L> curves = tul::ecm::tableCurves<L>(scalar, m, first);
        if (!curves.usable) {  // a denominator shares a prime with n
            ++tally.batchesSkipped;
            continue;
        }
        const tul::ecm::Points<L> point = tul::ecm::stageOne<L>(m, plan, curves.baseX, curves.a24);
        const std::array<uint64_t, L::kLanes> z = L::toPlain(m, point.z);
        // Stage 2 inverts all lanes' points together: a lane whose point is
        // at infinity modulo p or q, or may meet it there, would spoil the
        // inversion for all. Only the other lanes are compared; the rest get a
        // copy of one of them. A lane whose stage 2 meets infinity modulo q
        // (q's own curve order) is dropped too, and the lanes run again.
        std::array<bool, L::kLanes> compared;
        for (int k = 0; k < L::kLanes; ++k) {
            if (expected[k] == Stage::unpredicted) {
                ++tally.unpredicted;
                compared[k] = false;
                continue;
            }
            ++tally.predicted;
            EXPECT_EQ(z[k] % p == 0, expected[k] == Stage::one)
                << "stage 1, curve " << first + k << " modulo " << p << ", plan " << planIndex;
            tally.byStageOne += expected[k] == Stage::one;
            compared[k] = expected[k] != Stage::one && z[k] % p != 0 && z[k] % q != 0;
        }
        for (;;) {
            int clean = -1;
            for (int k = 0; k < L::kLanes; ++k) {
                if (compared[k]) clean = k;
            }
            if (clean < 0) break;
            tul::ecm::Points<L> lanes = point;
            typename L::Residues a24 = curves.a24;
            for (int k = 0; k < L::kLanes; ++k) {
                if (compared[k]) continue;
                lanes.x[k] = point.x[clean];
                lanes.z[k] = point.z[clean];
                a24[k] = curves.a24[clean];
            }
            const std::array<uint64_t, L::kLanes> product =
                L::toPlain(m, tul::ecm::stageTwo<L>(m, plan, lanes, a24, nullptr).product);
            bool again = false;
            for (int k = 0; k < L::kLanes; ++k) {
                if (compared[k] && product[k] % q == 0) {
                    compared[k] = false;
                    again = true;
                    ++tally.lostToQ;
                }
            }
            if (again) continue;
            for (int k = 0; k < L::kLanes; ++k) {
                if (!compared[k]) continue;
                EXPECT_EQ(product[k] % p == 0, expected[k] == Stage::two)
                    << "stage 2, curve " << first + k << " modulo " << p << ", plan " << planIndex;
                tally.byStageTwo += expected[k] == Stage::two;
            }
            break;
        }
    }
}

// For each plan, primes p spread over [2^14, 2^20] and q so that p q has a
// size that takes that plan, on the lane arithmetic the engine uses for that
// size (residues below 2n up to 2^62, sums left unreduced up to 2^63, all
// reduced above) and on the reduced sums as well (which findFactorEcm uses
// from 2^63 on only); plan 3 once more with sums left unreduced, and those
// with p q just below 2^63, where they come closest to their limit; and the
// first vector batch's plan and the scalar lanes' plans of many values and of
// one value for 63 and 64 bits at those sizes, and plan 4 at 61 bits, where
// one value on the scalar lanes takes it.
TEST(EcmOracleTest, StagesFindExactlyWhatTheGroupOrdersPredict) {
    enum class Sums { lazyProducts, lazy, reduced };
    struct Case {
        int plan;
        int bits;  // of n = p q
        Sums sums;
        bool top;  // q the largest prime that keeps p q below 2^bits
    };
    const Case cases[] = {
        {0, 43, Sums::lazyProducts, false}, {0, 43, Sums::reduced, false},      {1, 50, Sums::lazyProducts, false},
        {1, 50, Sums::reduced, false},      {2, 56, Sums::lazyProducts, false}, {2, 56, Sums::reduced, false},
        {3, 61, Sums::lazyProducts, false}, {3, 61, Sums::lazy, false},         {3, 61, Sums::reduced, false},
        {4, 63, Sums::lazy, false},         {4, 63, Sums::lazy, true},          {4, 63, Sums::reduced, false},
        {4, 64, Sums::reduced, false},      {5, 63, Sums::lazy, true},          {5, 64, Sums::reduced, false},
        {6, 63, Sums::lazy, true},          {6, 64, Sums::reduced, false},      {4, 61, Sums::lazyProducts, false},
        {7, 63, Sums::lazy, true},          {7, 64, Sums::reduced, false}};
    for (const Case& c : cases) {
        Tally tally;
        tul::test::Xorshift words(12345 + static_cast<uint64_t>(c.bits));
        for (int i = 0; i < 6; ++i) {
            // log-uniform over [2^14, 2^20]
            const int shift = 14 + i;
            const uint64_t p = primeAtOrAbove((uint64_t{1} << shift) + words.next() % (uint64_t{1} << shift));
            const uint64_t q = c.top ? primeBelow(((uint64_t{1} << c.bits) - 1) / p + 1)
                                     : primeAtOrAbove((uint64_t{3} << (c.bits - 2)) / p);
            // Four lanes with one modulus, and the eight of many values, a
            // modulus a lane (here all the same).
            using tul::ecm::ModulusPerLane;
            using tul::ecm::ScalarLanes;
            switch (c.sums) {
                case Sums::lazyProducts:
                    checkPlan<ScalarLanes<tul::ecm::LazyProducts>>(c.plan, p, q, tally);
                    checkPlan<ScalarLanes<tul::ecm::LazyProducts, 8, ModulusPerLane>>(c.plan, p, q, tally);
                    break;
                case Sums::lazy:
                    checkPlan<ScalarLanes<tul::ecm::LazySums>>(c.plan, p, q, tally);
                    checkPlan<ScalarLanes<tul::ecm::LazySums, 8, ModulusPerLane>>(c.plan, p, q, tally);
                    break;
                case Sums::reduced:
                    checkPlan<ScalarLanes<tul::ecm::ReducedSums>>(c.plan, p, q, tally);
                    checkPlan<ScalarLanes<tul::ecm::ReducedSums, 8, ModulusPerLane>>(c.plan, p, q, tally);
                    break;
            }
        }
        // Enough pairs, and finds by each stage, for the comparison to mean something.
        EXPECT_GE(tally.predicted, 300) << "plan " << c.plan;
        EXPECT_GE(tally.byStageOne, 3) << "plan " << c.plan;
        EXPECT_GE(tally.byStageTwo, 10) << "plan " << c.plan;
        EXPECT_LE(tally.batchesSkipped, 2) << "plan " << c.plan;
        EXPECT_LE(tally.lostToQ * 8, tally.predicted) << "plan " << c.plan;
        RecordProperty("plan" + std::to_string(c.plan) + "_" + std::to_string(c.bits) +
                           (c.sums == Sums::reduced ? "_reduced"
                            : c.sums == Sums::lazy  ? "_lazy"
                                                    : "") +
                           (c.top ? "_top" : ""),
                       std::to_string(tally.predicted) + " predicted, " + std::to_string(tally.unpredicted) +
                           " unpredicted, " + std::to_string(tally.byStageOne) + " by stage 1, " +
                           std::to_string(tally.byStageTwo) + " by stage 2, " + std::to_string(tally.lostToQ) +
                           " lost to q");
    }
}

#if TUL_U128

// The two-word curves run level after level, four a batch, and stop at the
// first batch that finds a factor: for n = p q, q a prime of 90 bits, the
// batch is the first whose curves the orders modulo p predict to find p at
// their level's bounds, and the progress record counts the curves up to it.
// A prime of (B1, B2] that stage 2 left out, or a wrong prime power in
// stage 1, makes the search stop at a later batch, or an earlier one. The
// curve arithmetic modulo p needs p below 2^32, which the first level (and
// its stage 2 in giant steps of 210) nearly always finds; the later levels'
// bounds are predicted as well for the few it leaves.
TEST(EcmOracleTest, TwoWordLevelsStopAtThePredictedBatch) {
    constexpr int kLanes = 4;
    // The first three levels, 56 curves, all of them from the table.
    const int curveCount = tul::curvesOfLevels(3);
    ASSERT_LE(curveCount, kTorsionEightCurveCount);
    std::vector<Bounds> bounds;
    std::vector<int> levelOfCurve;
    for (size_t level = 0; level < 3; ++level) {
        const tul::EcmLevelU128& l = tul::kEcmLevelsU128[level];
        // Stage 2's giant step as the two-word search takes it by B2.
        bounds.push_back(
            boundsOf(static_cast<uint64_t>(l.b1), static_cast<uint64_t>(l.b2), l.b2 < 50'000 ? 210 : 2310));
        levelOfCurve.insert(levelOfCurve.end(), static_cast<size_t>(l.curves), static_cast<int>(level));
    }
    tul::test::Random random;
    const tul::u128 q = random.primeOfBits(90);
    tul::test::Xorshift words(2027);
    int checked = 0;
    int foundPastTheFirstLevel = 0;
    int foundByStageTwo = 0;
    int notFound = 0;
    for (int i = 0; i < 160; ++i) {
        // log-uniform over [2^13, 2^32)
        const int shift = 13 + i % 19;
        const uint64_t p = primeAtOrAbove((uint64_t{1} << shift) + words.next() % (uint64_t{1} << shift));
        if (p < 8167 || p >> 32 != 0) continue;
        // A batch with a lane predicted to find p finds it, whatever its
        // other lanes do (a lane at infinity modulo p spoils the batch's
        // inversion only by showing p); a batch with no such lane but one
        // that cannot be predicted leaves the rest unknown.
        int expectedCurves = curveCount;
        bool found = false;
        bool predictable = true;
        bool byStageTwo = false;
        for (int first = 0; first < curveCount && !found && predictable; first += kLanes) {
            bool unknown = false;
            for (int k = first; k < first + kLanes; ++k) {
                const CurveModP c = reduce(kTorsionEightCurves[k], p);
                const Stage stage =
                    c.good ? predict(bounds[static_cast<size_t>(levelOfCurve[static_cast<size_t>(k)])], orderOfPoint(c))
                           : Stage::unpredicted;
                unknown = unknown || stage == Stage::unpredicted;
                found = found || stage == Stage::one || stage == Stage::two;
                byStageTwo = byStageTwo || stage == Stage::two;
            }
            if (found) expectedCurves = first + kLanes;
            predictable = found || !unknown;
        }
        if (!predictable) continue;
        tul::Progress progress;
        const tul::u128 factor = tul::findFactorEcmU128(static_cast<tul::u128>(p) * q, curveCount, &progress);
        EXPECT_EQ(factor, found ? static_cast<tul::u128>(p) : 0) << "modulo " << p;
        EXPECT_EQ(progress.curves.load(), static_cast<uint64_t>(expectedCurves)) << "modulo " << p;
        ++checked;
        foundPastTheFirstLevel += found && expectedCurves > tul::kEcmLevelsU128[0].curves;
        foundByStageTwo += found && byStageTwo;
        notFound += !found;
    }
    // Enough finds by each stage for the comparison to mean something.
    EXPECT_GE(checked, 100);
    EXPECT_GE(foundByStageTwo, 50);
    EXPECT_GE(checked - foundByStageTwo - notFound, 5);  // by stage 1
    RecordProperty("two_word_levels", std::to_string(checked) + " checked, " + std::to_string(foundPastTheFirstLevel) +
                                          " past the first level, " + std::to_string(foundByStageTwo) +
                                          " by stage 2, " + std::to_string(notFound) + " not found");
}

#endif

// The order from baby and giant steps divides the points' count by Legendre
// symbols, and that count lies in Hasse's interval and is a multiple of 16.
TEST(EcmOracleTest, PointOrdersDivideTheCountedGroupOrders) {
    for (const uint64_t p : {16411u, 17393u}) {
        for (int i = 0; i < kTorsionEightCurveCount; i += 9) {
            const CurveModP c = reduce(kTorsionEightCurves[i], p);
            if (!c.good) continue;
            const uint64_t count = pointCount(c);
            const uint64_t order = orderOfPoint(c);
            EXPECT_EQ(count % order, 0u) << "curve " << i << " modulo " << p;
            EXPECT_EQ(count % 16, 0u) << "curve " << i << " modulo " << p;
            EXPECT_TRUE(affineMultiple(c, {c.x0, 1, false}, order).infinity);
            EXPECT_LE((count > p + 1 ? count - p - 1 : p + 1 - count) * (count > p + 1 ? count - p - 1 : p + 1 - count),
                      4 * p);
        }
    }
}

}  // namespace
