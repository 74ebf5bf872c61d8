// ECM's parts, each against a plain computation of its own: the plans
// against the primes they must reach, the batch inversion against inverses
// found one at a time, and the chains and stage 1 against k P by affine
// double-and-add on curves modulo a prime.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/chain_table.hpp"
#include "factor/ecm/curve_arithmetic.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"
#include "tests/support/affine_curve.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::ecm::kPlans;
using tul::ecm::Plan;
// The lanes the engine runs below 2^62, where every curve of these tests is.
using Lanes = tul::ecm::ScalarLanes<tul::ecm::LazyProducts>;
using LazySumsLanes = tul::ecm::ScalarLanes<tul::ecm::LazySums>;
using ReducedLanes = tul::ecm::ScalarLanes<tul::ecm::ReducedSums>;
using Residues = Lanes::Residues;
using Integers = std::array<int64_t, Lanes::kLanes>;

bool isPrimeByTrial(int64_t n) {
    if (n < 2) return false;
    for (int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// For each plan, each prime in (B1, B2] is m D - j or m D + j for exactly one
// pair that the plan marks, with j a baby step and m among the giant steps
// stage 2 walks; and no pair is marked that covers no such prime.
TEST(EcmPartsTest, StageTwoPairsEveryPrimeOfItsRangeExactlyOnce) {
    for (const Plan& plan : kPlans) {
        std::map<int64_t, int> cover;
        for (int m = 0; m < static_cast<int>(plan.pairing.size()); ++m) {
            for (int b = 0; b < 32; ++b) {
                if (((plan.pairing[m] >> b) & 1) == 0) continue;
                ASSERT_TRUE(m >= 1 && m <= plan.giantSteps && b < plan.babyStepCount) << "B1 " << plan.b1;
                bool coversAPrime = false;
                for (const int64_t q : {int64_t{m} * plan.giantStep - plan.babySteps[b],
                                        int64_t{m} * plan.giantStep + plan.babySteps[b]}) {
                    if (q > plan.b1 && q <= plan.b2 && isPrimeByTrial(q)) {
                        ++cover[q];
                        coversAPrime = true;
                    }
                }
                EXPECT_TRUE(coversAPrime) << "B1 " << plan.b1 << ": m " << m << ", j " << plan.babySteps[b];
            }
        }
        for (int64_t q = plan.b1 + 1; q <= plan.b2; ++q) {
            if (!isPrimeByTrial(q)) continue;
            EXPECT_EQ(cover[q], 1) << "B1 " << plan.b1 << ": prime " << q;
        }
        // The baby steps are exactly the j below D/2 prime to D.
        std::vector<int> expected;
        for (int j = 1; j < plan.giantStep / 2; ++j) {
            int a = j, d = plan.giantStep;
            while (d != 0) {
                const int t = a % d;
                a = d;
                d = t;
            }
            if (a == 1) expected.push_back(j);
        }
        EXPECT_EQ(std::vector<int>(plan.babySteps.begin(), plan.babySteps.begin() + plan.babyStepCount), expected);
    }
}

// Stage 1's multiplier is every prime power up to B1: each prime to the
// largest power that is at most B1, counted here by exponent.
TEST(EcmPartsTest, StageOneMultipliesByEveryPrimePowerUpToB1) {
    for (const Plan& plan : kPlans) {
        std::map<int, int> exponent;
        for (int i = 0; i < plan.chainPrimeCount; ++i) ++exponent[tul::ecm::kChainPrimes[i]];
        for (int i = 0; i < plan.shortChainFactorCount; ++i) ++exponent[plan.shortChainFactor[i]];
        exponent[2] += plan.doublings;
        std::map<int, int> expected;
        for (int p = 2; p <= plan.b1; ++p) {
            if (!isPrimeByTrial(p)) continue;
            for (int64_t power = p; power <= plan.b1; power *= p) ++expected[p];
        }
        EXPECT_EQ(exponent, expected) << "B1 " << plan.b1;
    }
}

// Arithmetic modulo an odd n of up to 64 bits with no wide product, slow and
// plain: the independent side of the comparisons below.
uint64_t addMod(uint64_t a, uint64_t b, uint64_t n) { return a >= n - b ? a - (n - b) : a + b; }
uint64_t mulMod(uint64_t a, uint64_t b, uint64_t n) {
    if (n >> 32 == 0) return (a % n) * (b % n) % n;
    uint64_t result = 0;
    for (a %= n; b != 0; b >>= 1) {
        if (b & 1) result = addMod(result, a, n);
        a = addMod(a, a, n);
    }
    return result;
}
uint64_t powMod(uint64_t base, uint64_t exponent, uint64_t n) {
    uint64_t result = 1 % n;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = mulMod(result, base, n);
        base = mulMod(base, base, n);
    }
    return result;
}

// Each scalar lane arithmetic against the plain arithmetic on every pair of
// edge operands of its range (0, n - 1, n and 2n - 1 with their neighbours,
// where its residues reach 2n) and on random pairs: each result stays in the
// range and is the right residue, toPlain gives it below n, and invert takes
// any operand of the range.
template <typename L>
void checkScalarArithmetic(uint64_t n, uint64_t bound) {
    const typename L::Modulus m = L::broadcast(tul::makeMontgomery(n));
    const uint64_t r = (0 - n) % n;  // 2^64 mod n: a product's result times it is a times b
    std::vector<uint64_t> operands{0, 1, 2, n - 2, n - 1};
    if (bound > n) operands.insert(operands.end(), {n, n + 1, 2 * n - 2, 2 * n - 1});
    tul::test::Xorshift words(n);
    for (int i = 0; i < 60; ++i) operands.push_back(words.next() % bound);
    for (size_t i = 0; i < operands.size(); ++i) {
        for (size_t j = 0; j < operands.size(); j += L::kLanes) {
            typename L::Residues a;
            typename L::Residues b;
            for (int k = 0; k < L::kLanes; ++k) {
                a[k] = operands[i];
                b[k] = operands[(j + static_cast<size_t>(k)) % operands.size()];
            }
            const typename L::Residues product = L::mul(m, a, b);
            const typename L::Residues sum = L::add(m, a, b);
            const typename L::Residues difference = L::sub(m, a, b);
            const std::array<uint64_t, L::kLanes> plain = L::toPlain(m, a);
            for (int k = 0; k < L::kLanes; ++k) {
                const uint64_t x = a[k];
                const uint64_t y = b[k];
                ASSERT_LT(product[k], bound) << n << ": " << x << " * " << y;
                ASSERT_LT(sum[k], bound) << n << ": " << x << " + " << y;
                ASSERT_LT(difference[k], bound) << n << ": " << x << " - " << y;
                ASSERT_EQ(mulMod(product[k], r, n), mulMod(x, y, n)) << n << ": " << x << " * " << y;
                ASSERT_EQ(sum[k] % n, addMod(x % n, y % n, n)) << n << ": " << x << " + " << y;
                ASSERT_EQ(addMod(difference[k] % n, y % n, n), x % n) << n << ": " << x << " - " << y;
                ASSERT_EQ(mulMod(plain[k], r, n), x % n) << n << ": toPlain " << x;
                ASSERT_LT(plain[k], n) << n << ": toPlain " << x;
            }
        }
    }
    // 1, -1, 2 and -2, each at the top of the range.
    const typename L::Residues units{bound - n + 1, bound - 1, bound - n + 2, bound - 2};
    typename L::Residues inverses;
    ASSERT_TRUE(L::invert(m, units, inverses)) << n;
    const typename L::Residues products = L::mul(m, units, inverses);
    for (int k = 0; k < L::kLanes; ++k) EXPECT_EQ(L::toPlain(m, products)[k], 1u) << n << ", lane " << k;
}

TEST(EcmPartsTest, ScalarLaneArithmeticsKeepTheirRangesAndAgreeWithPlainArithmetic) {
    for (const uint64_t n : {uint64_t{3}, uint64_t{5}, uint64_t{1000003}, uint64_t{4294967311u},
                             uint64_t{1000000016000000063u}, (uint64_t{1} << 62) - 1, uint64_t{1} << 62 | 1,
                             (uint64_t{1} << 63) - 25, uint64_t{1} << 63 | 1, UINT64_MAX}) {
        if (n < tul::ecm::kLazyProductsLimit) checkScalarArithmetic<Lanes>(n, 2 * n);
        if (n < tul::ecm::kLazySumsLimit) checkScalarArithmetic<LazySumsLanes>(n, n);
        checkScalarArithmetic<ReducedLanes>(n, n);
    }
}

struct InversionCase {
    uint64_t n;
    uint64_t p;  // a prime of n
};

// Each value of each lane is replaced by its own inverse, checked by its
// product with the original; with one value 0 or a multiple of p in one lane,
// nothing is replaced and the lane totals give p.
template <typename L>
void checkInvertAll(const InversionCase& c) {
    const tul::Montgomery scalar = tul::makeMontgomery(c.n);
    const typename L::Modulus m = L::broadcast(scalar);
    constexpr int kCount = 23;
    std::array<typename L::Residues, kCount> values;
    std::array<std::array<uint64_t, L::kLanes>, kCount> plain;
    tul::test::Xorshift words(c.n);
    for (int i = 0; i < kCount; ++i) {
        std::array<int64_t, L::kLanes> integers;
        for (int k = 0; k < L::kLanes; ++k) integers[k] = static_cast<int64_t>(words.next() >> 3) - (int64_t{1} << 60);
        values[i] = L::fromIntegers(m, integers);
        plain[i] = L::toPlain(m, values[i]);
        for (int k = 0; k < L::kLanes; ++k) {
            const uint64_t magnitude = static_cast<uint64_t>(integers[k] < 0 ? -integers[k] : integers[k]) % c.n;
            ASSERT_EQ(plain[i][k], integers[k] < 0 ? (c.n - magnitude) % c.n : magnitude) << "fromIntegers, n " << c.n;
        }
    }
    std::array<typename L::Residues, kCount> inverses = values;
    typename L::Residues totals;
    ASSERT_TRUE(tul::ecm::invertAll<L>(m, inverses.data(), kCount, totals)) << c.n;
    for (int i = 0; i < kCount; ++i) {
        const std::array<uint64_t, L::kLanes> inverse = L::toPlain(m, inverses[i]);
        for (int k = 0; k < L::kLanes; ++k)
            EXPECT_EQ(mulMod(plain[i][k], inverse[k], c.n), 1u) << "n " << c.n << ", value " << i << ", lane " << k;
    }

    for (const int64_t bad : {int64_t{0}, static_cast<int64_t>(c.p)}) {
        if (bad == static_cast<int64_t>(c.n)) continue;
        for (int lane = 0; lane < L::kLanes; ++lane) {
            std::array<typename L::Residues, kCount> withBad = values;
            std::array<int64_t, L::kLanes> integers{};
            for (int k = 0; k < L::kLanes; ++k) integers[k] = k == lane ? bad : 1;
            withBad[7] = L::mul(m, withBad[7], L::fromIntegers(m, integers));
            const std::array<typename L::Residues, kCount> before = withBad;
            ASSERT_FALSE(tul::ecm::invertAll<L>(m, withBad.data(), kCount, totals)) << c.n << " lane " << lane;
            for (int i = 0; i < kCount; ++i) EXPECT_EQ(L::toPlain(m, withBad[i]), L::toPlain(m, before[i]));
            const std::array<uint64_t, L::kLanes> laneTotals = L::toPlain(m, totals);
            for (int k = 0; k < L::kLanes; ++k) {
                uint64_t expected = 1;
                for (int i = 0; i < kCount; ++i) expected = mulMod(expected, L::toPlain(m, before[i])[k], c.n);
                EXPECT_EQ(laneTotals[k], expected) << "n " << c.n << ", lane " << k;
            }
            const uint64_t factor = tul::ecm::factorFromLanes<L>(scalar, laneTotals);
            if (bad == 0) {
                EXPECT_EQ(factor, 0u) << "a zero lane shows no factor, n " << c.n;
            } else {
                EXPECT_EQ(factor, c.p) << "n " << c.n << ", lane " << lane;
            }
        }
    }
}

const InversionCase kInversionCases[] = {
    {1000003u, 1000003u},
    {4611686014132420609u, 2147483647u},             // (2^31 - 1)^2, just below 2^62
    {1000000016000000063u, 1000000007u},             // 1000000007 * 1000000009
    {9223372036854775783u, 9223372036854775783u},    // the largest prime below 2^63
    {18446744073709551557u, 18446744073709551557u},  // the largest prime below 2^64
    {18446732296910569801u, 4294965193u},
};

TEST(EcmPartsTest, InvertAllInvertsEveryLaneOrLeavesAllAndShowsTheFactor) {
    for (const InversionCase& c : kInversionCases) {
        if (c.n < tul::ecm::kLazyProductsLimit) checkInvertAll<Lanes>(c);
        if (c.n < tul::ecm::kLazySumsLimit) checkInvertAll<LazySumsLanes>(c);
        checkInvertAll<ReducedLanes>(c);
    }
}

using Affine = tul::test::AffinePoint;
using Curve = tul::test::AffineCurve;
using tul::test::affineMultiple;

uint64_t inverseMod(uint64_t a, uint64_t p) { return powMod(a, p - 2, p); }

// Four curves modulo p, one a lane, each with the point (x0, 1): B is then
// f(x0).
template <typename L>
struct LaneCurves {
    uint64_t p;
    std::array<Curve, L::kLanes> curve;
    std::array<Affine, L::kLanes> start;
    typename L::Modulus m;
    typename L::Residues a24;
    tul::ecm::Points<L> points;
};

template <typename L>
LaneCurves<L> makeLaneCurves(uint64_t p, uint64_t seed) {
    LaneCurves<L> lanes{p, {}, {}, L::broadcast(tul::makeMontgomery(p)), {}, {}};
    Integers x0, a24;
    tul::test::Xorshift words(seed);
    for (int k = 0; k < L::kLanes; ++k) {
        const uint64_t word = words.next();
        const uint64_t a = 3 + (word >> 33) % (p - 6);
        const uint64_t x = 2 + (word >> 11) % (p - 4);
        const uint64_t b = (mulMod(mulMod(x, x, p), x, p) + mulMod(mulMod(a, x, p), x, p) + x) % p;
        lanes.curve[k] = {p, a, b};
        lanes.start[k] = {x, 1, false};
        x0[k] = static_cast<int64_t>(x);
        a24[k] = static_cast<int64_t>(mulMod(a + 2, inverseMod(4, p), p));
    }
    lanes.a24 = L::fromIntegers(lanes.m, a24);
    lanes.points = {L::fromIntegers(lanes.m, x0), L::one(lanes.m)};
    return lanes;
}

// Lane k of result must be k P on lane k's curve, P its start.
template <typename L>
void expectMultiples(const LaneCurves<L>& lanes, const tul::ecm::Points<L>& result, uint64_t k, const char* what) {
    const std::array<uint64_t, L::kLanes> x = L::toPlain(lanes.m, result.x);
    const std::array<uint64_t, L::kLanes> z = L::toPlain(lanes.m, result.z);
    for (int lane = 0; lane < L::kLanes; ++lane) {
        const Affine expected = affineMultiple(lanes.curve[lane], lanes.start[lane], k);
        if (expected.infinity) {
            EXPECT_EQ(z[lane], 0u) << what << " " << k << ", lane " << lane;
        } else {
            ASSERT_NE(z[lane], 0u) << what << " " << k << ", lane " << lane;
            EXPECT_EQ(mulMod(x[lane], inverseMod(z[lane], lanes.p), lanes.p), expected.x)
                << what << " " << k << " modulo " << lanes.p << ", lane " << lane;
        }
    }
}

const uint64_t kCurvePrimes[] = {1000003u, 2147483647u, 4294967291u};

// Both lane arithmetics, the reduced sums (which findFactorEcm uses from 2^63
// on only) on these moduli far below it.
template <typename L>
void checkChains() {
    for (const uint64_t p : kCurvePrimes) {
        const LaneCurves<L> lanes = makeLaneCurves<L>(p, p);
        for (int i = 0; i < tul::ecm::kChainPrimeCount; ++i) {
            const auto result = tul::ecm::timesByChain<L>(lanes.m, lanes.points, lanes.a24, tul::ecm::kChains[i]);
            expectMultiples(lanes, result, static_cast<uint64_t>(tul::ecm::kChainPrimes[i]), "chain for");
        }
        for (const int q : {3, 5, 7, 11, 13}) {
            expectMultiples(lanes, tul::ecm::timesShortChainFactor<L>(lanes.m, lanes.points, lanes.a24, q),
                            static_cast<uint64_t>(q), "short chain for");
        }
        expectMultiples(lanes, tul::ecm::doubled<L>(lanes.m, lanes.points, lanes.a24), 2, "doubling");
    }
}

TEST(EcmPartsTest, EveryChainMultipliesByItsPrime) {
    checkChains<Lanes>();
    checkChains<ReducedLanes>();
}

template <typename L>
void checkStageOne() {
    for (const Plan& plan : kPlans) {
        for (const uint64_t p : {uint64_t{1000003}, uint64_t{2147483647}}) {
            const LaneCurves<L> lanes = makeLaneCurves<L>(p, p + static_cast<uint64_t>(plan.b1));
            std::array<Affine, L::kLanes> expected = lanes.start;
            for (int lane = 0; lane < L::kLanes; ++lane) {
                // k is far beyond 64 bits: the affine side takes one prime power at a time.
                for (int q = 2; q <= plan.b1; ++q) {
                    if (!isPrimeByTrial(q)) continue;
                    uint64_t power = static_cast<uint64_t>(q);
                    while (power * static_cast<uint64_t>(q) <= static_cast<uint64_t>(plan.b1)) power *= q;
                    expected[lane] = affineMultiple(lanes.curve[lane], expected[lane], power);
                }
            }
            std::vector<tul::ecm::Points<L>> results{tul::ecm::stageOne<L>(lanes.m, plan, lanes.points.x, lanes.a24)};
            for (const Plan& earlier : kPlans) {
                if (earlier.b1 >= plan.b1) continue;
                const auto before = tul::ecm::stageOne<L>(lanes.m, earlier, lanes.points.x, lanes.a24);
                results.push_back(tul::ecm::extendStageOne<L>(lanes.m, earlier, plan, before, lanes.a24));
            }
            for (const auto& result : results) {
                const std::array<uint64_t, L::kLanes> x = L::toPlain(lanes.m, result.x);
                const std::array<uint64_t, L::kLanes> z = L::toPlain(lanes.m, result.z);
                for (int lane = 0; lane < L::kLanes; ++lane) {
                    if (expected[lane].infinity) {
                        EXPECT_EQ(z[lane], 0u) << "B1 " << plan.b1 << " modulo " << p << ", lane " << lane;
                    } else {
                        ASSERT_NE(z[lane], 0u);
                        EXPECT_EQ(mulMod(x[lane], inverseMod(z[lane], p), p), expected[lane].x)
                            << "B1 " << plan.b1 << " modulo " << p << ", lane " << lane;
                    }
                }
            }
        }
    }
}

// Stage 1 as a whole: k P with k the product of the prime powers up to B1,
// in the order of each plan; and the points of a plan with a smaller B1
// taken on to a larger one.
TEST(EcmPartsTest, StageOneIsTheMultipleByThePrimePowersUpToB1) {
    checkStageOne<Lanes>();
    checkStageOne<ReducedLanes>();
}

}  // namespace

namespace {

// The value that stage 2 inverts with its points (the next curves'
// denominators) comes back as its inverse and leaves the product as it was;
// with a lane of it 0 the inversion fails, and says so.
TEST(EcmPartsTest, StageTwoInvertsTheCarriedValueAndKeepsItsProduct) {
    const Plan& plan = kPlans[4];
    // Curves of a seed on which no denominator of stage 2 is 0 mod p (under
    // seed 99 one is), so that the inversion alone has nothing to fail on.
    const LaneCurves<Lanes> lanes = makeLaneCurves<Lanes>(2147483647u, 100);
    const auto q = tul::ecm::stageOne<Lanes>(lanes.m, plan, lanes.points.x, lanes.a24);
    const auto alone = tul::ecm::stageTwo<Lanes>(lanes.m, plan, q, lanes.a24, nullptr);
    ASSERT_TRUE(alone.inverted);
    const Integers values = {12345, -678, 91011, 1213};
    Residues carried = Lanes::fromIntegers(lanes.m, values);
    const auto with = tul::ecm::stageTwo<Lanes>(lanes.m, plan, q, lanes.a24, &carried);
    ASSERT_TRUE(with.inverted);
    EXPECT_EQ(Lanes::toPlain(lanes.m, with.product), Lanes::toPlain(lanes.m, alone.product));
    const std::array<uint64_t, Lanes::kLanes> inverse = Lanes::toPlain(lanes.m, carried);
    for (int k = 0; k < Lanes::kLanes; ++k) {
        const uint64_t value =
            values[k] < 0 ? lanes.p - static_cast<uint64_t>(-values[k]) : static_cast<uint64_t>(values[k]);
        EXPECT_EQ(mulMod(value, inverse[k], lanes.p), 1u) << "lane " << k;
    }
    Residues withZero = Lanes::fromIntegers(lanes.m, {5, 0, 7, 9});
    EXPECT_FALSE((tul::ecm::stageTwo<Lanes>(lanes.m, plan, q, lanes.a24, &withZero).inverted));
}

}  // namespace
