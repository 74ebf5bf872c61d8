// The scalar lanes' side of the comparison in vector_lanes_test.cpp.
#include "factor/ecm/lanes.hpp"
#include "tests/engine/lane_trace.hpp"

namespace tul::test {
namespace {

template <typename L>
LaneTrace traceOn(uint64_t n, int planIndex, int first) {
    const Montgomery scalar = makeMontgomery(n);
    const typename L::Modulus m = L::broadcast(scalar);
    LaneTrace trace{};
    trace.usable = true;
    for (int at = 0; at < kTraceLanes; at += L::kLanes) traceBatch<L>(scalar, m, planIndex, first + at, at, trace);
    return trace;
}

}  // namespace

LaneTrace scalarTrace(uint64_t n, int planIndex, int first) {
    if (n < ecm::kLazyProductsLimit) return traceOn<ecm::ScalarLanes<ecm::LazyProducts>>(n, planIndex, first);
    if (n < ecm::kLazySumsLimit) return traceOn<ecm::ScalarLanes<ecm::LazySums>>(n, planIndex, first);
    return traceOn<ecm::ScalarLanes<ecm::ReducedSums>>(n, planIndex, first);
}

}  // namespace tul::test
