// Developer tool: ECM's yield, lane by lane, on products of two primes. For
// each value every batch of the curve table, and as many of Suyama's curves
// after it, runs through both stages of each plan, without stopping at a find; a lane finds a prime when its stage-1 Z
// or its stage-2 product is a multiple of it. Prints, per plan, the share of
// curves that find each prime, of curves that find either, and of batches of
// four in which the batch's gcd gives a factor, beside what four independent
// curves would give.
// Usage: tul-ecm-yield [CLASS [COUNT [SEED]]]   (default balanced 2000 1)
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/lanes.hpp"
#include "factor/ecm/plans.hpp"
#include "factor/ecm/search.hpp"
#include "factor/ecm/stage_one.hpp"
#include "factor/ecm/stage_two.hpp"
#include "factor/factor_table.hpp"
#include "factor/factorize.hpp"
#include "tests/input_sets/input_sets.hpp"

namespace {

using tul::ecm::kPlanCount;
using tul::ecm::kTorsionEightCurveCount;

struct PlanYield {
    long curves = 0;
    long eitherFinds = 0;
    long primeFinds = 0;  // a curve and one of the two primes: counted twice per curve
    long batches = 0;
    long batchFinds = 0;
    long stageOneFinds = 0;
};

using Yields = std::array<std::array<PlanYield, kPlanCount>, 2>;  // the table's curves, Suyama's

template <typename L>
void measure(uint64_t n, uint64_t p, Yields& yields) {
    const uint64_t q = n / p;
    const tul::Montgomery scalar = tul::makeMontgomery(n);
    const typename L::Modulus m = L::broadcast(scalar);
    for (int first = 0; first < 2 * kTorsionEightCurveCount; first += L::kLanes) {
        const tul::ecm::Curves<L> curves =
            tul::ecm::curvesFromFractions<L>(scalar, m, tul::ecm::fractionsOfBatch<L>(m, first));
        if (!curves.usable) continue;
        for (int plan = 0; plan < kPlanCount; ++plan) {
            PlanYield& y = yields[first < kTorsionEightCurveCount ? 0 : 1][plan];
            const tul::ecm::Plan& bounds = tul::ecm::kPlans[plan];
            const auto point = tul::ecm::stageOne<L>(m, bounds, curves.baseX, curves.a24);
            const auto z = L::toPlain(m, point.z);
            const auto product = L::toPlain(m, tul::ecm::stageTwo<L>(m, bounds, point, curves.a24, nullptr).product);
            for (int k = 0; k < L::kLanes; ++k) {
                const bool byP = product[k] % p == 0, byQ = product[k] % q == 0;
                y.primeFinds += byP + byQ;
                y.eitherFinds += byP || byQ;
                y.stageOneFinds += z[k] % p == 0 || z[k] % q == 0;
            }
            y.curves += L::kLanes;
            ++y.batches;
            y.batchFinds += tul::ecm::factorFromLanes<L>(scalar, product) != 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    tul::inputs::InputClass inputClass = tul::inputs::InputClass::balanced;
    if (argc > 1 && !tul::inputs::inputClassNamed(argv[1], inputClass)) {
        std::fprintf(stderr, "usage: tul-ecm-yield [CLASS [COUNT [SEED]]]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    Yields yields{};
    int values = 0;
    for (const uint64_t n : tul::inputs::makeInputSet(inputClass, count, seed)) {
        tul::FactorTable table;
        if (tul::factorize(n, table) != 2 || table.exponent[1] != 1 || table.exponent[2] != 1) continue;
        ++values;
        if (n < tul::ecm::kLazyProductsLimit) {
            measure<tul::ecm::ScalarLanes<tul::ecm::LazyProducts>>(n, table.prime[1], yields);
        } else if (n < tul::ecm::kLazySumsLimit) {
            measure<tul::ecm::ScalarLanes<tul::ecm::LazySums>>(n, table.prime[1], yields);
        } else {
            measure<tul::ecm::ScalarLanes<tul::ecm::ReducedSums>>(n, table.prime[1], yields);
        }
    }
    for (int family = 0; family < 2; ++family) {
        std::printf(
            "%d products of two primes, %s\n", values,
            family == 0 ? "the 68 table curves (torsion Z/2 x Z/8)" : "68 of Suyama's curves (sigma 74 to 141)");
        std::printf("%4s %5s %6s %10s %10s %10s %10s %10s %12s\n", "plan", "B1", "B2", "stage 1", "a prime", "a curve",
                    "a batch", "4 curves", "batch found");
        for (int plan = 0; plan < kPlanCount; ++plan) {
            const PlanYield& y = yields[family][plan];
            const double curve = static_cast<double>(y.eitherFinds) / static_cast<double>(y.curves);
            double miss = 1;
            for (int k = 0; k < 4; ++k) miss *= 1 - curve;
            std::printf("%4d %5d %6d %10.4f %10.4f %10.4f %10.4f %10.4f %12ld\n", plan, tul::ecm::kPlans[plan].b1,
                        tul::ecm::kPlans[plan].b2, static_cast<double>(y.stageOneFinds) / static_cast<double>(y.curves),
                        static_cast<double>(y.primeFinds) / static_cast<double>(2 * y.curves), curve,
                        static_cast<double>(y.batchFinds) / static_cast<double>(y.batches), 1 - miss, y.batchFinds);
        }
    }
    return 0;
}
