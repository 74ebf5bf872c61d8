// Pollard's P-1 against what the primes' orders promise. For a prime p small
// enough to factor p - 1 by trial division, the order r of 2 modulo p is
// known; stage 1 finds p exactly when r divides E, and stage 2 exactly when
// the order of b = 2^E divides m D - j or m D + j for a pair the plan marks
// (V_mD - V_j is b^-mD (b^(mD+j) - 1) (b^(mD-j) - 1)). The stages run on p q
// in every residue range and must find p in exactly those lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "factor/arith/gcd.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/p_minus_one.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::ecm::kPMinusOneGiantStep;
using tul::ecm::kPMinusOneManyValues;
using tul::ecm::PMinusOnePlan;
using tul::test::primeAtOrAbove;
using tul::test::referenceIsPrime;
using tul::test::referenceMulMod;

uint64_t powMod(uint64_t base, uint64_t exponent, uint64_t m) {
    uint64_t result = 1 % m;
    for (base %= m; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) result = referenceMulMod(result, base, m);
        base = referenceMulMod(base, base, m);
    }
    return result;
}

// E modulo m, from the plan's bits.
uint64_t exponentMod(const PMinusOnePlan& plan, uint64_t m) {
    uint64_t e = 0;
    for (int i = 0; i < plan.exponentBitCount; ++i) e = (2 * e + plan.exponentBits[i]) % m;
    return e;
}

// The order of 2 modulo an odd prime p, by the primes of p - 1.
uint64_t orderOfTwo(uint64_t p) {
    uint64_t order = p - 1;
    auto takeOut = [&](uint64_t q) {
        while (order % q == 0 && powMod(2, order / q, p) == 1) order /= q;
    };
    uint64_t rest = p - 1;
    for (uint64_t q = 2; q * q <= rest; ++q) {
        if (rest % q != 0) continue;
        while (rest % q == 0) rest /= q;
        takeOut(q);
    }
    if (rest > 1) takeOut(rest);
    return order;
}

struct Expected {
    bool stageOne;
    bool stageTwo;
};

Expected expectedFinds(const PMinusOnePlan& plan, uint64_t p) {
    const uint64_t r = orderOfTwo(p);
    const uint64_t orderOfB = r / std::gcd(r, exponentMod(plan, r));  // the order of 2^E
    if (orderOfB == 1) return {true, true};
    for (int m = 1; m <= plan.giantSteps; ++m) {
        for (int b = 0; b < tul::ecm::kPMinusOneBabySteps; ++b) {
            if (((plan.pairing[m] >> b) & 1) == 0) continue;
            const auto j = static_cast<uint64_t>(plan.babySteps[b]);
            const auto giant = static_cast<uint64_t>(m) * kPMinusOneGiantStep;
            if ((giant - j) % orderOfB == 0 || (giant + j) % orderOfB == 0) return {false, true};
        }
    }
    return {false, false};
}

// E is the product of the largest power of each prime up to B1, checked
// modulo a few primes against that product taken directly; the pairs mark
// every prime of (B1, B2] and nothing else.
TEST(PMinusOneTest, PlanHoldsTheExponentAndEveryPrimeOfStageTwo) {
    for (const PMinusOnePlan& plan :
         {kPMinusOneManyValues, tul::ecm::kPMinusOneSmallValues, tul::ecm::makePMinusOnePlan(700, 8000)}) {
        ASSERT_TRUE(tul::ecm::pMinusOnePlanFits(plan)) << plan.b1;
        for (const uint64_t m : {uint64_t{4294967291u}, uint64_t{1000000007u}, uint64_t{65521u}}) {
            uint64_t product = 1;
            for (uint64_t q = 2; q <= static_cast<uint64_t>(plan.b1); ++q) {
                if (!referenceIsPrime(q)) continue;
                uint64_t power = q;
                while (power * q <= static_cast<uint64_t>(plan.b1)) power *= q;
                product = referenceMulMod(product, power, m);
            }
            EXPECT_EQ(exponentMod(plan, m), product) << plan.b1 << " mod " << m;
        }
        std::vector<int> marks(static_cast<size_t>(plan.b2) + kPMinusOneGiantStep, 0);
        for (int m = 1; m <= plan.giantSteps; ++m) {
            for (int b = 0; b < tul::ecm::kPMinusOneBabySteps; ++b) {
                if (((plan.pairing[m] >> b) & 1) == 0) continue;
                const int low = m * kPMinusOneGiantStep - plan.babySteps[b];
                const int high = m * kPMinusOneGiantStep + plan.babySteps[b];
                auto inStage = [&](int q) {
                    return q > plan.b1 && q <= plan.b2 && referenceIsPrime(static_cast<uint64_t>(q));
                };
                EXPECT_TRUE(inStage(low) || inStage(high)) << m << " " << b;
                ++marks[static_cast<size_t>(low)];
                ++marks[static_cast<size_t>(high)];
            }
        }
        for (int q = plan.b1 + 1; q <= plan.b2; ++q) {
            if (referenceIsPrime(static_cast<uint64_t>(q))) {
                EXPECT_EQ(marks[static_cast<size_t>(q)], 1) << q;
            }
        }
    }
}

// p of 17 to 28 bits times a prime q that brings p q into the range under
// test: each lane's stage-1 and stage-2 residues are multiples of p exactly
// where the order of 2 modulo p says.
template <typename Lanes>
void expectStagesMatchTheOrders(const PMinusOnePlan& plan, int qBits, uint64_t seed) {
    constexpr int kLanes = Lanes::kLanes;
    tul::test::Xorshift words(seed);
    int found[2] = {0, 0};
    int lanesRun = 0;
    for (int round = 0; round < 60; ++round) {
        std::array<uint64_t, kLanes> n{}, p{};
        for (int k = 0; k < kLanes; ++k) {
            const int pBits = 17 + static_cast<int>(words.next() % 12);
            p[k] = primeAtOrAbove((uint64_t{1} << (pBits - 1)) + (words.next() >> (65 - pBits)));
            const uint64_t q = primeAtOrAbove((uint64_t{1} << (qBits - 1)) + (words.next() >> (65 - qBits)));
            n[k] = p[k] * q;
        }
        if constexpr (Lanes::kOneModulus) {
            n.fill(n[0]);
            p.fill(p[0]);
        }
        typename Lanes::Modulus m;
        if constexpr (Lanes::kOneModulus)
            m = Lanes::broadcast(tul::makeMontgomery(n[0]));
        else
            m = Lanes::perLane(n);
        const auto result = tul::ecm::pMinusOne<Lanes>(m, plan);
        const auto stageOne = Lanes::toPlain(m, result.stageOne);
        const auto stageTwo = Lanes::toPlain(m, result.stageTwo);
        for (int k = 0; k < kLanes; ++k) {
            const Expected expected = expectedFinds(plan, p[k]);
            EXPECT_EQ(stageOne[k] % p[k] == 0, expected.stageOne) << n[k] << " = " << p[k] << " * " << n[k] / p[k];
            EXPECT_EQ(stageTwo[k] % p[k] == 0, expected.stageTwo) << n[k] << " = " << p[k] << " * " << n[k] / p[k];
            found[0] += expected.stageOne;
            found[1] += expected.stageTwo && !expected.stageOne;
            ++lanesRun;
        }
    }
    // The oracle is worth something only if both stages find some and miss some.
    EXPECT_GT(found[0], 0);
    EXPECT_GT(found[1], 0);
    EXPECT_LT(found[0] + found[1], lanesRun);
}

TEST(PMinusOneTest, StagesFindExactlyThePrimesTheirOrdersPromise) {
    using tul::ecm::LazyProducts;
    using tul::ecm::LazySums;
    using tul::ecm::ModulusPerLane;
    using tul::ecm::ReducedSums;
    using tul::ecm::ScalarLanes;
    // With p below 2^28, q of 33 bits keeps p q below 2^62, of 35 below 2^63,
    // of 36 below 2^64.
    const PMinusOnePlan& large = kPMinusOneManyValues;
    expectStagesMatchTheOrders<ScalarLanes<LazyProducts, 8, ModulusPerLane>>(large, 33, 1);
    expectStagesMatchTheOrders<ScalarLanes<LazySums, 8, ModulusPerLane>>(large, 35, 2);
    expectStagesMatchTheOrders<ScalarLanes<ReducedSums, 8, ModulusPerLane>>(large, 36, 3);
    expectStagesMatchTheOrders<ScalarLanes<LazyProducts>>(large, 33, 4);
    expectStagesMatchTheOrders<ScalarLanes<ReducedSums>>(large, 36, 5);
    expectStagesMatchTheOrders<ScalarLanes<LazyProducts, 8, ModulusPerLane>>(tul::ecm::kPMinusOneSmallValues, 26, 6);
}

// A prime 2 a + 1 with a a product of distinct odd primes up to the smaller
// plan's B1 (so that p - 1 divides E for both plans), of 23 to 30 bits; or a
// prime a + 1 with a prime past the larger B2 in a, whose order of 2 then has
// that prime too, of 26 to 34 bits by the cofactor's.
uint64_t primeWithSmoothPMinusOne(tul::test::Xorshift& words) {
    const auto b1 = static_cast<uint64_t>(tul::ecm::kPMinusOneSmallValues.b1);
    for (;;) {
        uint64_t a = 1;
        std::array<bool, 128> used{};
        while (a < (uint64_t{1} << 22)) {
            const uint64_t q = 3 + words.next() % (b1 - 2);
            if (used[q] || !referenceIsPrime(q)) continue;
            used[q] = true;
            a *= q;
        }
        if (referenceIsPrime(2 * a + 1)) return 2 * a + 1;
    }
}
uint64_t primeWithRoughPMinusOne(tul::test::Xorshift& words, uint64_t factorPastB2, int cofactorBits) {
    for (;;) {
        const uint64_t a = factorPastB2 * (2 + 2 * (words.next() % (uint64_t{1} << cofactorBits)));
        if (referenceIsPrime(a + 1)) return a + 1;
    }
}

// Through the entry many values take, with both plans (p q from 2^57 on and
// below): p q with p - 1 smooth and q - 1 with a prime past B2 splits,
// into p; neither smooth stays whole (0); both smooth shows every prime at
// once and gives 0 too, never n. Counts that leave the last round part full,
// and none at all.
TEST(PMinusOneTest, ManyValuesSplitWhereOnePrimeIsSmooth) {
    static_assert(tul::ecm::kPMinusOneSmallValues.b1 < 128);
    tul::test::Xorshift words(24);
    const uint64_t pastB2 = primeAtOrAbove(static_cast<uint64_t>(kPMinusOneManyValues.b2) + 1000);
    const uint64_t otherPastB2 = primeAtOrAbove(pastB2 + 2);
    std::vector<uint64_t> n, expected;
    for (int i = 0; i < 36; ++i) {
        switch (i % 4) {
            case 0:
            case 1: {
                const uint64_t smooth = primeWithSmoothPMinusOne(words);
                n.push_back(smooth * primeWithRoughPMinusOne(words, pastB2, i % 4 == 0 ? 20 : 12));
                expected.push_back(smooth);
                break;
            }
            case 2:
                n.push_back(primeWithRoughPMinusOne(words, pastB2, 14) *
                            primeWithRoughPMinusOne(words, otherPastB2, 14));
                expected.push_back(0);
                break;
            default:
                n.push_back(primeWithSmoothPMinusOne(words) * primeWithSmoothPMinusOne(words));
                expected.push_back(0);
                break;
        }
    }
    const auto largeValues =
        std::count_if(n.begin(), n.end(), [](uint64_t v) { return v >= tul::ecm::kPMinusOneSmallValuesBelow; });
    EXPECT_GT(largeValues, 3);
    EXPECT_LT(largeValues, static_cast<long>(n.size()) - 3);
    for (const size_t count : {n.size(), size_t{1}, size_t{9}}) {
        std::vector<uint64_t> divisor(count, 1);
        tul::findFactorsPMinusOne(n.data(), static_cast<int>(count), divisor.data());
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(divisor[i], expected[i]) << n[i];
    }
    tul::findFactorsPMinusOne(nullptr, 0, nullptr);
}

}  // namespace
