// findFactorEcm and findFactorsEcm: the search on the vector lanes where the
// CPU has them and they pay, else on the scalar lanes: residues below 2n and
// no product corrected below 2^62, the sums left unreduced below 2^63, and
// reduced from there on. findFactorsPMinusOne: P-1 on the scalar lanes, eight
// values a round.
#include "factor/ecm/find_factor.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "factor/arith/gcd.hpp"
#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/many_values.hpp"
#include "factor/ecm/p_minus_one.hpp"
#include "factor/ecm/search.hpp"
#include "factor/ecm/search_avx512.hpp"
#include "factor/precondition.hpp"

namespace tul {
namespace {

// How a search on one value's scalar lanes is placed: the whole search of a
// value, the first curves of one whose rest go to the vector lanes, or the
// rest of one that many values' rounds took to curve firstCurve.
enum class ScalarSearch { whole, beforeVector, afterManyValues };

// The scalar search on one value from curve firstCurve on: the short plans
// first when it starts at the first curve, else the plan for the size of n.
template <typename Sums>
uint64_t searchOnScalarLanes(const Montgomery& m, int maxCurves, int firstCurve, ScalarSearch search) {
    using Lanes = ecm::ScalarLanes<Sums>;
    const uint64_t n = m.modulus;
    switch (search) {
        case ScalarSearch::whole:
            return ecm::searchWithCurves<Lanes>(m, maxCurves, ecm::planIndexForOneScalarValue(n),
                                                ecm::shortBatchesForOneScalarValue(n));
        case ScalarSearch::beforeVector: return ecm::searchWithCurves<Lanes>(m, maxCurves);
        case ScalarSearch::afterManyValues: break;
    }
    return ecm::searchFromCurve<Lanes>(m, ecm::kPlans[ecm::planIndexForSize(n)], firstCurve, maxCurves);
}

uint64_t searchOnScalarLanes(uint64_t n, int maxCurves, int firstCurve, ScalarSearch search) {
    const Montgomery m = makeMontgomery(n);
    if (n < ecm::kLazyProductsLimit) return searchOnScalarLanes<ecm::LazyProducts>(m, maxCurves, firstCurve, search);
    if (n < ecm::kLazySumsLimit) return searchOnScalarLanes<ecm::LazySums>(m, maxCurves, firstCurve, search);
    return searchOnScalarLanes<ecm::ReducedSums>(m, maxCurves, firstCurve, search);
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

// P-1 on the values named by the first `active` of `values`, in increasing
// order (the rest of the lanes repeat the first), one a lane, with the bounds
// that the largest takes.
template <typename Sums>
void pMinusOneRound(const uint64_t* n, const int* values, int active, uint64_t* divisor) {
    using Lanes = ecm::ScalarLanes<Sums, kMostScalarLanes, ecm::ModulusPerLane>;
    std::array<uint64_t, kMostScalarLanes> moduli;
    for (int k = 0; k < kMostScalarLanes; ++k) moduli[k] = n[values[k < active ? k : 0]];
    const typename Lanes::Modulus m = Lanes::perLane(moduli);
    const bool small = moduli[active - 1] < ecm::kPMinusOneSmallValuesBelow;
    const ecm::PMinusOneResult<Lanes> result =
        ecm::pMinusOne<Lanes>(m, small ? ecm::kPMinusOneSmallValues : ecm::kPMinusOneManyValues);
    const auto stageOne = Lanes::toPlain(m, result.stageOne);
    const auto stageTwo = Lanes::toPlain(m, result.stageTwo);
    for (int k = 0; k < active; ++k) {
        // Both stages' product holds every prime when stage 1 alone found them all.
        uint64_t g = gcd64(stageTwo[k], moduli[k]);
        if (g == moduli[k]) g = gcd64(stageOne[k], moduli[k]);
        divisor[values[k]] = g != 1 && g != moduli[k] ? g : 0;
    }
}

}  // namespace

void findFactorsPMinusOne(const uint64_t* n, int count, uint64_t* divisor) {
    // In increasing order, so that a round's lanes mostly share a range.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [n](int a, int b) { return n[a] < n[b]; });
    for (int first = 0; first < count; first += kMostScalarLanes) {
        const int active = std::min(kMostScalarLanes, count - first);
        const int* values = order.data() + first;
        for (int k = 0; k < active; ++k) TUL_PRECONDITION(n[values[k]] % 2 == 1);
        const uint64_t largest = n[values[active - 1]];
        if (largest < ecm::kLazyProductsLimit)
            pMinusOneRound<ecm::LazyProducts>(n, values, active, divisor);
        else if (largest < ecm::kLazySumsLimit)
            pMinusOneRound<ecm::LazySums>(n, values, active, divisor);
        else
            pMinusOneRound<ecm::ReducedSums>(n, values, active, divisor);
    }
}

uint64_t findFactorEcm(uint64_t n, int maxCurves) {
    TUL_PRECONDITION(n % 2 == 1);  // Montgomery arithmetic needs an odd modulus
    // The first curves in fours on the scalar lanes, where most values end;
    // the rest, the tail, sixteen at a time on the vector lanes.
    const bool vector = TUL_VECTOR_LANES && lanePath() == LanePath::vector;
    const int scalarCurves = vector ? std::min(maxCurves, kScalarCurvesFirst) : maxCurves;
    const uint64_t factor =
        searchOnScalarLanes(n, scalarCurves, 0, vector ? ScalarSearch::beforeVector : ScalarSearch::whole);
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
        n, count, divisor, ecm::planIndexForManyScalarValues,
        [&](const ecm::Plan& plan, ScalarQueue& lanes) {
            if (lanes.active > kMostScalarLanes / 2) {
                scalarRound<kMostScalarLanes>(plan, n, lanes, divisor, maxCurves);
            } else {
                scalarRound<kMostScalarLanes / 2>(plan, n, lanes, divisor, maxCurves);
            }
        },
        [&](uint64_t value, int curves) {
            return searchOnScalarLanes(value, maxCurves, curves, ScalarSearch::afterManyValues);
        });
}

}  // namespace tul
