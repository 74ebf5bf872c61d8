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
#include "factor/arith/montgomery_trick.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/ecm/always_inline.hpp"
#include "factor/ecm/chain_table.hpp"
#include "factor/ecm/lucas_chains.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/torsion_curves.hpp"
#include "factor/precondition.hpp"

TUL_VECTOR_TARGET_BEGIN
#include "factor/ecm/many_values.hpp"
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

// Many values: two registers a residue while the values fill them, one for
// the last few. Three or four registers measured slower than two: the points
// of a chain then no longer fit the 32 vector registers.
void factorManyWithVectorCurves(const uint64_t* n, int count, uint64_t* divisor, int maxCurves) {
    constexpr int kMostLanes = VectorLanes<2>::kLanes;
    factorManyValues<kMostLanes>(
        n, count, divisor, planIndexForSize,
        [&](const Plan& plan, LaneQueue<kMostLanes>& lanes) {
            if (lanes.active > VectorLanes<1>::kLanes) {
                runOneCurve<VectorLanes<2>>(plan, n, lanes, divisor, maxCurves);
            } else {
                runOneCurve<VectorLanes<1>>(plan, n, lanes, divisor, maxCurves);
            }
        },
        [&](uint64_t value, int curves) { return searchWithVectorCurves(value, maxCurves, curves); });
}

}  // namespace tul::ecm
TUL_VECTOR_TARGET_END
#endif
