// findFactorEcm and findFactorsEcm: the search on the vector lanes where the
// CPU has them and they pay, else on the scalar lanes: residues below 2n and
// no product corrected below 2^62, the sums left unreduced below 2^63, and
// reduced from there on.
#include "factor/ecm/find_factor.hpp"

#include <algorithm>

#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/many_values.hpp"
#include "factor/ecm/search.hpp"
#include "factor/ecm/search_avx512.hpp"
#include "factor/precondition.hpp"

namespace tul {
namespace {

// The scalar search on one value from curve firstCurve on: the short plans
// first when it starts at the first curve, else the plan for the size of n.
template <typename Sums>
uint64_t searchOnScalarLanes(const Montgomery& m, int maxCurves, int firstCurve) {
    using Lanes = ecm::ScalarLanes<Sums>;
    if (firstCurve == 0) return ecm::searchWithCurves<Lanes>(m, maxCurves);
    return ecm::searchFromCurve<Lanes>(m, ecm::kPlans[ecm::planIndexForSize(m.modulus)], firstCurve, maxCurves);
}

uint64_t searchOnScalarLanes(uint64_t n, int maxCurves, int firstCurve) {
    const Montgomery m = makeMontgomery(n);
    if (n < ecm::kLazyProductsLimit) return searchOnScalarLanes<ecm::LazyProducts>(m, maxCurves, firstCurve);
    if (n < ecm::kLazySumsLimit) return searchOnScalarLanes<ecm::LazySums>(m, maxCurves, firstCurve);
    return searchOnScalarLanes<ecm::ReducedSums>(m, maxCurves, firstCurve);
}

// Many values on the scalar lanes: eight a round, each lane its own value,
// four for the last few; the residues' range is the one the largest value of
// the round allows.
constexpr int kMostScalarLanes = 8;
using ScalarQueue = ecm::LaneQueue<kMostScalarLanes>;

template <int kLanes>
void scalarRound(const ecm::Plan& plan, const uint64_t* n, ScalarQueue& lanes, uint64_t* divisor, int maxCurves) {
    uint64_t largest = 0;
    for (int k = 0; k < lanes.active; ++k) largest = std::max(largest, n[lanes.value[k]]);
    if (largest < ecm::kLazyProductsLimit)
        ecm::runOneCurve<ecm::ScalarLanes<ecm::LazyProducts, kLanes, ecm::ModulusPerLane>>(plan, n, lanes, divisor,
                                                                                           maxCurves);
    else if (largest < ecm::kLazySumsLimit)
        ecm::runOneCurve<ecm::ScalarLanes<ecm::LazySums, kLanes, ecm::ModulusPerLane>>(plan, n, lanes, divisor,
                                                                                       maxCurves);
    else
        ecm::runOneCurve<ecm::ScalarLanes<ecm::ReducedSums, kLanes, ecm::ModulusPerLane>>(plan, n, lanes, divisor,
                                                                                          maxCurves);
}

}  // namespace

uint64_t findFactorEcm(uint64_t n, int maxCurves) {
    TUL_PRECONDITION(n % 2 == 1);  // Montgomery arithmetic needs an odd modulus
    // The first curves in fours on the scalar lanes, where most values end;
    // the rest, the tail, sixteen at a time on the vector lanes.
    const bool vector = TUL_VECTOR_LANES && lanePath() == LanePath::vector;
    const int scalarCurves = vector ? std::min(maxCurves, kScalarCurvesFirst) : maxCurves;
    const uint64_t factor = searchOnScalarLanes(n, scalarCurves, 0);
#if TUL_VECTOR_LANES
    if (factor == 0 && vector && scalarCurves < maxCurves)
        return ecm::searchWithVectorCurves(n, maxCurves, scalarCurves);
#endif
    return factor;
}

void findFactorsEcm(const uint64_t* n, int count, uint64_t* divisor, int maxCurves) {
    for (int i = 0; i < count; ++i) TUL_PRECONDITION(n[i] % 2 == 1);
#if TUL_VECTOR_LANES
    if (lanePath() == LanePath::vector) {
        ecm::factorManyWithVectorCurves(n, count, divisor, maxCurves);
        return;
    }
#endif
    ecm::factorManyValues<kMostScalarLanes>(
        n, count, divisor,
        [&](const ecm::Plan& plan, ScalarQueue& lanes) {
            if (lanes.active > kMostScalarLanes / 2) {
                scalarRound<kMostScalarLanes>(plan, n, lanes, divisor, maxCurves);
            } else {
                scalarRound<kMostScalarLanes / 2>(plan, n, lanes, divisor, maxCurves);
            }
        },
        [&](uint64_t value, int curves) { return searchOnScalarLanes(value, maxCurves, curves); });
}

}  // namespace tul
