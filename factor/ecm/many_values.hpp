// ECM's driver for many values at once: a value a lane, each lane with its own
// modulus, one curve a round on every lane; a value that finds its factor, or
// runs out of curves, leaves, and the next value takes its lane in the same
// round. Written once for the scalar and the vector lanes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/gcd.hpp"
#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"

namespace tul::ecm {

// The values in the lanes, the first `active` of them in use, and how many
// curves each has tried.
template <int kMostLanes>
struct LaneQueue {
    std::array<int, kMostLanes> value;
    std::array<int, kMostLanes> curves;
    int active;
};

// One curve on each value in the lanes, all at the given plan; a value that
// finds its factor (into divisor), or runs out of curves (0 into divisor), is
// done and leaves. L takes one modulus a lane (L::perLane), and its inversion
// does not fail: a lane that meets a shared factor keeps it in its product.
template <LaneArithmetic L, int kMostLanes>
void runOneCurve(const Plan& plan, const uint64_t* n, LaneQueue<kMostLanes>& lanes, uint64_t* divisor, int maxCurves) {
    static_assert(L::kLanes <= kMostLanes);
    std::array<uint64_t, L::kLanes> moduli;
    std::array<int, L::kLanes> curve;
    // Lanes past the active ones repeat the first: their results are dropped.
    for (int k = 0; k < L::kLanes; ++k) {
        const int lane = k < lanes.active ? k : 0;
        moduli[k] = n[lanes.value[lane]];
        curve[k] = lanes.curves[lane];
    }
    const typename L::Modulus m = L::perLane(moduli);
    const CurveFractions<L> fractions = fractionsOfLanes<L>(m, curve);
    typename L::Residues inverse = fractions.denominators;
    typename L::Residues product;
    if (invertAll<L>(m, &inverse, 1, product)) {
        const Curves<L> curves = curvesFromInverse<L>(m, fractions, inverse);
        product = stageTwo<L>(m, plan, stageOne<L>(m, plan, curves.baseX, curves.a24), curves.a24, nullptr).product;
    }
    const std::array<uint64_t, L::kLanes> plain = L::toPlain(m, product);
    int kept = 0;
    for (int k = 0; k < lanes.active; ++k) {
        const int value = lanes.value[k];
        const uint64_t g = gcd64(plain[k], moduli[k]);
        const bool found = g != 1 && g != moduli[k];
        if (found || lanes.curves[k] + 1 >= maxCurves) {
            divisor[value] = found ? g : 0;
            continue;
        }
        lanes.value[kept] = value;
        lanes.curves[kept++] = lanes.curves[k] + 1;
    }
    lanes.active = kept;
}

// Many values, each odd and composite, not a prime power, with no prime
// factor below 64: sets divisor[i] to a proper factor of n[i], or to 0 when
// maxCurves curves have failed on it. The values go through the lanes in
// increasing order, so that the lanes of a round mostly share a plan (a round
// runs the largest plan of its lanes, which for a smaller value only means
// more work a curve and more finds) and a lane arithmetic's range.
// planIndexOf(n) is the plan a value takes; round(plan, lanes) runs one
// curve on the lanes (runOneCurve on a lane arithmetic it picks);
// alone(value, curves) finishes the last value left, from the curves it has
// tried, with the search for one value, whose curves then fill every lane.
template <int kMostLanes, typename PlanIndexOf, typename Round, typename Alone>
void factorManyValues(const uint64_t* n, int count, uint64_t* divisor, PlanIndexOf planIndexOf, Round round,
                      Alone alone) {
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [n](int a, int b) { return n[a] < n[b]; });
    LaneQueue<kMostLanes> lanes{};
    size_t next = 0;
    for (;;) {
        while (lanes.active < kMostLanes && next < order.size()) {
            lanes.value[lanes.active] = order[next++];
            lanes.curves[lanes.active++] = 0;
        }
        if (lanes.active <= 1) break;
        int planIndex = 0;
        for (int k = 0; k < lanes.active; ++k) planIndex = std::max(planIndex, planIndexOf(n[lanes.value[k]]));
        round(kPlans[planIndex], lanes);
    }
    if (lanes.active == 1) {
        const int value = lanes.value[0];
        divisor[value] = alone(n[value], lanes.curves[0]);
    }
}

}  // namespace tul::ecm
