// ECM on the vector lanes against the scalar lanes, which the exact oracle
// (ecm_oracle_test.cpp) holds to the group orders: the same curves through
// the same formulas give the same residues mod n, lane by lane, for the
// curves, both stages, and with one modulus in all lanes (in one set of
// constants or in each register's own) or one a lane.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/gcd.hpp"
#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/montgomery_trick.hpp"
#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/chain_table.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/ecm/lucas_chains.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/search_avx512.hpp"
#include "factor/ecm/torsion_curves.hpp"
#include "tests/support/reference_prime.hpp"

#if TUL_VECTOR_LANES
// Only templates, instantiated here for the vector lanes alone (see
// factor/ecm/search_avx512.cpp).
TUL_VECTOR_TARGET_BEGIN
#include "factor/ecm/lanes_avx512.hpp"
#include "tests/engine/lane_trace.hpp"
TUL_VECTOR_TARGET_END
#endif

namespace {

#if TUL_VECTOR_LANES

using tul::test::kTraceLanes;
using tul::test::LaneTrace;
using tul::test::primeAtOrAbove;
using Vector = tul::ecm::VectorLanes<2>;
using OneModulusVector = tul::ecm::VectorLanes<2, tul::ecm::OneModulus>;
static_assert(Vector::kLanes == kTraceLanes && OneModulusVector::kLanes == kTraceLanes);

// The moduli of the lanes: one value's in every lane, given one a lane or
// broadcast, or broadcast to registers that share one set of constants.
enum class Moduli { perLane, broadcast, shared };

TUL_VECTOR_TARGET_BEGIN
[[gnu::noinline]] LaneTrace vectorTrace(uint64_t n, Moduli moduli, int planIndex, int first) {
    const tul::Montgomery scalar = tul::makeMontgomery(n);
    LaneTrace trace{};
    trace.usable = true;
    if (moduli == Moduli::shared) {
        tul::test::traceBatch<OneModulusVector>(scalar, OneModulusVector::broadcast(scalar), planIndex, first, 0,
                                                trace);
        return trace;
    }
    Vector::Plain each;
    each.fill(n);
    const Vector::Modulus m = moduli == Moduli::perLane ? Vector::perLane(each) : Vector::broadcast(scalar);
    tul::test::traceBatch<Vector>(scalar, m, planIndex, first, 0, trace);
    return trace;
}
TUL_VECTOR_TARGET_END

TEST(VectorLanesTest, GiveTheScalarLanesResiduesForEveryPlan) {
    if (!tul::cpuHasVectorLanes())
        GTEST_SKIP() << "vector lanes skipped: this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA";
    struct Case {
        int plan;
        int bits;  // of n = p q, p of about bits / 2
    };
    const Case cases[] = {{0, 42}, {1, 50}, {2, 56}, {3, 61}, {4, 63}, {4, 64}, {5, 63}, {5, 64}};
    int compared = 0;
    int comparedProducts = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i) {
            const uint64_t p =
                primeAtOrAbove((uint64_t{1} << (c.bits / 2 - 1)) + 1000003 * static_cast<uint64_t>(i + 1));
            const uint64_t q = primeAtOrAbove((uint64_t{3} << (c.bits - 2)) / p);
            const uint64_t n = p * q;
            // The table's curves, a batch that straddles its end, and Suyama's.
            for (const int first : {0, 16, 32, 60, 80, 120, 200, 320}) {
                const LaneTrace expected = tul::test::scalarTrace(n, c.plan, first);
                if (!expected.usable) continue;
                // Where a stage 2 inversion meets a shared prime it fails for a
                // whole batch, and batches of four and of sixteen then return
                // different lanes' values. A failure leaves a lane whose
                // product shares a prime with n, so where no lane found
                // anything none failed, and the products must agree too.
                bool found = false;
                for (const uint64_t product : expected.product) found = found || tul::gcd64(product, n) != 1;
                comparedProducts += !found;
                for (const Moduli moduli : {Moduli::perLane, Moduli::broadcast, Moduli::shared}) {
                    const LaneTrace got = vectorTrace(n, moduli, c.plan, first);
                    ASSERT_TRUE(got.usable) << n;
                    for (int k = 0; k < kTraceLanes; ++k) {
                        ASSERT_EQ(got.baseX[k], expected.baseX[k]) << n << " curve " << first + k;
                        ASSERT_EQ(got.a24[k], expected.a24[k]) << n << " curve " << first + k;
                        ASSERT_EQ(got.x[k], expected.x[k]) << n << " curve " << first + k << ", stage 1";
                        ASSERT_EQ(got.z[k], expected.z[k]) << n << " curve " << first + k << ", stage 1";
                        if (!found) {
                            ASSERT_EQ(got.product[k], expected.product[k])
                                << n << " curve " << first + k << ", stage 2";
                        }
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GE(compared, 1000);
    EXPECT_GE(comparedProducts, 20);
}

// More values than lanes, of every plan's size, each with a curve budget too
// small for some: every answer is a proper factor or 0, every value gets one,
// and with the full budget every value is split.
TEST(VectorLanesTest, ManyValuesEachGetTheirOwnAnswer) {
    if (!tul::cpuHasVectorLanes())
        GTEST_SKIP() << "vector lanes skipped: this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA";
    std::vector<uint64_t> n;
    for (int i = 0; i < 60; ++i) {
        const int bits = 42 + (i * 7) % 23;  // 42 to 64 bits, mixed in order
        const uint64_t p = primeAtOrAbove((uint64_t{1} << (bits / 2 - 1)) + 7919 * static_cast<uint64_t>(i));
        n.push_back(p * primeAtOrAbove((uint64_t{3} << (bits - 2)) / p));
    }
    for (const int maxCurves : {1, 3, tul::kEcmCurveBudget}) {
        std::vector<uint64_t> divisor(n.size(), 1);
        tul::ecm::factorManyWithVectorCurves(n.data(), static_cast<int>(n.size()), divisor.data(), maxCurves);
        int split = 0;
        for (size_t i = 0; i < n.size(); ++i) {
            ASSERT_NE(divisor[i], 1u) << n[i] << " got no answer";
            if (divisor[i] == 0) continue;
            ASSERT_TRUE(divisor[i] < n[i] && n[i] % divisor[i] == 0) << n[i] << " gave " << divisor[i];
            ++split;
        }
        if (maxCurves == tul::kEcmCurveBudget) {
            EXPECT_EQ(split, static_cast<int>(n.size()));
        }
        if (maxCurves == 1) {
            EXPECT_LT(split, static_cast<int>(n.size()));
        }
    }
}

#else

TEST(VectorLanesTest, SkippedWithoutVectorLanes) {
    GTEST_SKIP() << "vector lanes skipped: this build has no AVX-512 code (only g++ and clang++ on x86-64, not on "
                    "Windows, have it)";
}

#endif

}  // namespace
