// The vector instantiations of ECM. Everything below is compiled for AVX-512
// IFMA and runs only after the run-time check. The headers with plain inline
// functions come first, outside the region, so that each of those functions
// has one definition for any CPU; inside it are only templates, instantiated
// here for the vector lanes alone.
#include "factor/ecm/search_avx512.hpp"

#include "factor/cpu/vector_target.hpp"

#if TUL_VECTOR_LANES
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/gcd.hpp"
#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/ecm/always_inline.hpp"
#include "factor/ecm/chain_table.hpp"
#include "factor/ecm/lucas_chains.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/torsion_curves.hpp"
#include "factor/precondition.hpp"

TUL_VECTOR_TARGET_BEGIN
#include "factor/ecm/search.hpp"

#include "factor/ecm/lanes_avx512.hpp"

namespace tul::ecm {

// Two registers a residue: four independent vector products in flight in
// most steps of a curve, where one register would leave two. One value's
// curves share one modulus.
using CurveLanes = VectorLanes<2, OneModulus>;
using FirstBatchLanes = VectorLanes<1, OneModulus>;

// A batch of eight, one register a residue, ends sooner than one of sixteen,
// and most values end in it; the tail gets sixteen a batch.
uint64_t searchWithVectorCurves(uint64_t n, int maxCurves, int firstCurve) {
    const Montgomery m = makeMontgomery(n);
    const int firstBatchEnd = std::min(maxCurves, firstCurve + FirstBatchLanes::kLanes);
    const uint64_t factor =
        searchFromCurve<FirstBatchLanes>(m, kPlans[planIndexForFirstVectorBatch(n)], firstCurve, firstBatchEnd);
    if (factor != 0 || firstBatchEnd >= maxCurves) return factor;
    return searchFromCurve<CurveLanes>(m, kPlans[planIndexForSize(n)], firstBatchEnd, maxCurves);
}

namespace {

// Many values: two registers a residue while the values fill them, one for
// the last few. Three or four registers measured slower than two: the points
// of a chain then no longer fit the 32 vector registers.
constexpr int kMostLanes = VectorLanes<2>::kLanes;

// The values in the lanes, the first `active` of them in use, and how many
// curves each has tried.
struct LaneQueue {
    std::array<int, kMostLanes> value;
    std::array<int, kMostLanes> curves;
    int active;
};

// One curve on each value in the lanes; a value that finds its factor, or
// runs out of curves, is done and leaves.
template <typename L>
void runOneCurve(const Plan& plan, const uint64_t* n, LaneQueue& lanes, uint64_t* divisor, int maxCurves) {
    typename L::Plain moduli;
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
    // With one modulus a lane the inversion does not fail (VectorLanes::invert).
    if (invertAll<L>(m, &inverse, 1, product)) {
        const Curves<L> curves = curvesFromInverse<L>(m, fractions, inverse);
        product = stageTwo<L>(m, plan, stageOne<L>(m, plan, curves.baseX, curves.a24), curves.a24, nullptr).product;
    }
    const typename L::Plain plain = L::toPlain(m, product);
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

}  // namespace

void factorManyWithVectorCurves(const uint64_t* n, int count, uint64_t* divisor, int maxCurves) {
    // In order of plan, so that the lanes of one vector mostly share it; a
    // round takes the largest plan among its lanes, which for a value of a
    // smaller plan only means more work a curve and more finds.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [n](int a, int b) { return planIndexForSize(n[a]) < planIndexForSize(n[b]); });
    LaneQueue lanes{};
    size_t next = 0;
    for (;;) {
        while (lanes.active < kMostLanes && next < order.size()) {
            lanes.value[lanes.active] = order[next++];
            lanes.curves[lanes.active++] = 0;
        }
        // The last value alone: its remaining curves on all lanes at once.
        if (lanes.active <= 1) break;
        int planIndex = 0;
        for (int k = 0; k < lanes.active; ++k) planIndex = std::max(planIndex, planIndexForSize(n[lanes.value[k]]));
        const Plan& plan = kPlans[planIndex];
        if (lanes.active > VectorLanes<1>::kLanes) {
            runOneCurve<VectorLanes<2>>(plan, n, lanes, divisor, maxCurves);
        } else {
            runOneCurve<VectorLanes<1>>(plan, n, lanes, divisor, maxCurves);
        }
    }
    if (lanes.active == 1) {
        const int value = lanes.value[0];
        divisor[value] = searchWithVectorCurves(n[value], maxCurves, lanes.curves[0]);
    }
}

}  // namespace tul::ecm
TUL_VECTOR_TARGET_END
#endif
