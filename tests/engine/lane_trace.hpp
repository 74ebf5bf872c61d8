// What a batch of sixteen curves leaves on some lane arithmetic, as plain
// residues: the scalar lanes' (scalar_trace.cpp) and the vector lanes'
// (vector_lanes_test.cpp), each instantiated in its own file, since the
// vector one is compiled for AVX-512 and the scalar one must not be.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/montgomery.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"

namespace tul::test {

constexpr int kTraceLanes = 16;
using TraceLanes = std::array<uint64_t, kTraceLanes>;

struct LaneTrace {
    bool usable;
    TraceLanes baseX, a24, x, z, product;
};

// Curves first to first + L::kLanes - 1 through both stages of the plan, into
// lanes at .. at + L::kLanes - 1 of the trace.
template <ecm::LaneArithmetic L>
void traceBatch(const Montgomery& scalar, const typename L::Modulus& m, int planIndex, int first, int at,
                LaneTrace& trace) {
    const ecm::Plan& plan = ecm::kPlans[planIndex];
    const ecm::Curves<L> curves = ecm::curvesFromFractions<L>(scalar, m, ecm::fractionsOfBatch<L>(m, first));
    if (!curves.usable) {
        trace.usable = false;
        return;
    }
    const ecm::Points<L> q = ecm::stageOne<L>(m, plan, curves.baseX, curves.a24);
    const auto product = ecm::stageTwo<L>(m, plan, q, curves.a24, nullptr).product;
    const auto baseX = L::toPlain(m, curves.baseX);
    const auto a24 = L::toPlain(m, curves.a24);
    const auto x = L::toPlain(m, q.x);
    const auto z = L::toPlain(m, q.z);
    const auto p = L::toPlain(m, product);
    for (int k = 0; k < L::kLanes; ++k) {
        trace.baseX[at + k] = baseX[k];
        trace.a24[at + k] = a24[k];
        trace.x[at + k] = x[k];
        trace.z[at + k] = z[k];
        trace.product[at + k] = p[k];
    }
}

// The scalar lanes, four curves at a time, sums left unreduced below 2^63.
LaneTrace scalarTrace(uint64_t n, int planIndex, int first);

}  // namespace tul::test
