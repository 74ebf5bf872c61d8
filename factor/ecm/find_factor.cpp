// findFactorEcm: the search on the vector lanes where the CPU has them and
// they pay, else on the scalar lanes: residues below 2n and no product
// corrected below 2^62, the sums left unreduced below 2^63, and reduced from
// there on.
#include "factor/ecm/find_factor.hpp"

#include <algorithm>

#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/search.hpp"
#include "factor/ecm/search_avx512.hpp"
#include "factor/precondition.hpp"

namespace tul {

uint64_t findFactorEcm(uint64_t n, int maxCurves) {
    TUL_PRECONDITION(n % 2 == 1);  // Montgomery arithmetic needs an odd modulus
    const Montgomery m = makeMontgomery(n);
    // The first curves in fours on the scalar lanes, where most values end;
    // the rest, the tail, sixteen at a time on the vector lanes.
    const bool vector = TUL_VECTOR_LANES && lanePath() == LanePath::vector;
    const int scalarCurves = vector ? std::min(maxCurves, kScalarCurvesFirst) : maxCurves;
    uint64_t factor = 0;
    if (n < ecm::kLazyProductsLimit)
        factor = ecm::searchWithCurves<ecm::ScalarLanes<ecm::LazyProducts>>(m, scalarCurves);
    else if (n < ecm::kLazySumsLimit)
        factor = ecm::searchWithCurves<ecm::ScalarLanes<ecm::LazySums>>(m, scalarCurves);
    else
        factor = ecm::searchWithCurves<ecm::ScalarLanes<ecm::ReducedSums>>(m, scalarCurves);
#if TUL_VECTOR_LANES
    if (factor == 0 && vector && scalarCurves < maxCurves)
        return ecm::searchWithVectorCurves(n, maxCurves, scalarCurves);
#endif
    return factor;
}

}  // namespace tul
