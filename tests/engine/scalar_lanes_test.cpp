// The scalar lanes with a modulus a lane against the scalar lanes of one
// value: every lane of a round of many values must hold what the search on
// its own value holds for the same curve, through both stages of the plan.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "factor/arith/gcd.hpp"
#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"
#include "tests/engine/lane_trace.hpp"
#include "tests/support/reference_prime.hpp"

namespace {

uint64_t nextPrime(uint64_t from) {
    uint64_t v = from | 1;
    while (!tul::test::referenceIsPrime(v)) v += 2;
    return v;
}

template <typename Sums>
using ManyValueLanes = tul::ecm::ScalarLanes<Sums, 8, tul::ecm::ModulusPerLane>;

// Eight values of sizes from `bits` - 7 to `bits`, each lane at its own
// curve (the table's, either side of its end, and Suyama's), against the
// trace of each value alone. A lane whose one-value batch met a shared prime
// in its inversion holds other products there, so only the others' stage 2
// products are compared.
template <typename Sums>
void compareLanes(int bits, int planIndex, int& compared, int& comparedProducts) {
    using L = ManyValueLanes<Sums>;
    std::array<uint64_t, L::kLanes> n;
    std::array<int, L::kLanes> curve;
    constexpr std::array<int, L::kLanes> kCurves = {0, 5, 30, 64, 67, 68, 150, 333};
    for (int k = 0; k < L::kLanes; ++k) {
        const int b = bits - k;
        const uint64_t p = nextPrime((uint64_t{1} << (b / 2 - 1)) + 1000003 * static_cast<uint64_t>(k + 1));
        n[k] = p * nextPrime((uint64_t{3} << (b - 2)) / p);
        curve[k] = kCurves[k];
    }
    const tul::ecm::Plan& plan = tul::ecm::kPlans[planIndex];
    const typename L::Modulus m = L::perLane(n);
    const tul::ecm::CurveFractions<L> fractions = tul::ecm::fractionsOfLanes<L>(m, curve);
    typename L::Residues inverse = fractions.denominators;
    typename L::Residues totals;
    ASSERT_TRUE(tul::ecm::invertAll<L>(m, &inverse, 1, totals));  // never fails with a modulus a lane
    const tul::ecm::Curves<L> curves = tul::ecm::curvesFromInverse<L>(m, fractions, inverse);
    const tul::ecm::Points<L> q = tul::ecm::stageOne<L>(m, plan, curves.baseX, curves.a24);
    const auto product = L::toPlain(m, tul::ecm::stageTwo<L>(m, plan, q, curves.a24, nullptr).product);
    const auto baseX = L::toPlain(m, curves.baseX);
    const auto a24 = L::toPlain(m, curves.a24);
    const auto x = L::toPlain(m, q.x);
    const auto z = L::toPlain(m, q.z);
    for (int k = 0; k < L::kLanes; ++k) {
        const tul::test::LaneTrace expected = tul::test::scalarTrace(n[k], planIndex, curve[k]);
        if (!expected.usable) continue;
        ASSERT_EQ(baseX[k], expected.baseX[0]) << n[k] << " curve " << curve[k];
        ASSERT_EQ(a24[k], expected.a24[0]) << n[k] << " curve " << curve[k];
        ASSERT_EQ(x[k], expected.x[0]) << n[k] << " curve " << curve[k] << ", stage 1";
        ASSERT_EQ(z[k], expected.z[0]) << n[k] << " curve " << curve[k] << ", stage 1";
        ++compared;
        bool found = false;
        for (int lane = 0; lane < 4; ++lane) found = found || tul::gcd64(expected.product[lane], n[k]) != 1;
        if (found) continue;
        ASSERT_EQ(product[k], expected.product[0]) << n[k] << " curve " << curve[k] << ", stage 2";
        ++comparedProducts;
    }
}

TEST(ScalarLanesTest, EachLaneOfManyValuesHoldsWhatItsOwnValueHolds) {
    int compared = 0;
    int comparedProducts = 0;
    for (int planIndex = 0; planIndex < tul::ecm::kPlanCount; ++planIndex) {
        compareLanes<tul::ecm::LazyProducts>(61, planIndex, compared, comparedProducts);
        compareLanes<tul::ecm::LazyProducts>(48, planIndex, compared, comparedProducts);
        compareLanes<tul::ecm::LazySums>(63, planIndex, compared, comparedProducts);
        compareLanes<tul::ecm::ReducedSums>(64, planIndex, compared, comparedProducts);
    }
    EXPECT_GE(compared, 150);
    EXPECT_GE(comparedProducts, 60);
}

}  // namespace
