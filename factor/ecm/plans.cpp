// The plans' bounds, and the compile-time work that turns each into the
// steps of its two stages.
#include "factor/ecm/plans.hpp"

#include "factor/arith/bits.hpp"
#include "factor/arith/prime_sieve.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/ecm/chain_table.hpp"

namespace tul::ecm {
namespace {

constexpr int gcdOfInts(int a, int b) { return b == 0 ? a : gcdOfInts(b, a % b); }

// Every prime that a plan's stage 1 or stage 2 can reach.
constexpr auto kIsPrimeInReach = sievePrimes<kLargestGiantStep * kMaxGiantSteps + kLargestGiantStep>();

constexpr Plan makePlan(int b1, int b2, int giantStep) {
    Plan plan{};
    plan.b1 = b1;
    plan.b2 = b2;
    while ((2 << plan.doublings) <= b1) ++plan.doublings;
    for (const int q : {3, 5, 7, 11, 13}) {
        for (int power = q; power <= b1; power *= q) plan.shortChainFactor[plan.shortChainFactorCount++] = q;
    }
    for (int p = 17; p <= b1; ++p) plan.chainPrimeCount += kIsPrimeInReach[p];
    plan.giantStep = giantStep;
    for (int j = 1; j < giantStep / 2; j += 2) {
        if (gcdOfInts(j, giantStep) == 1) plan.babySteps[plan.babyStepCount++] = j;
    }
    plan.giantSteps = (b2 + plan.babySteps[plan.babyStepCount - 1]) / giantStep;
    for (int m = 1; m <= plan.giantSteps; ++m) {
        for (int b = 0; b < plan.babyStepCount; ++b) {
            for (const int q : {m * giantStep - plan.babySteps[b], m * giantStep + plan.babySteps[b]}) {
                if (q > b1 && q <= b2 && kIsPrimeInReach[q]) plan.pairing[m] |= uint32_t{1} << b;
            }
        }
    }
    return plan;
}

// Bounds B1 and B2, chosen by counting multiplications per factor found on
// balanced and unbalanced products, then by instruction counts. The first two
// batches of curves are short, which is what a factor much smaller than the
// square root of n needs; every later batch uses the plan for the size of n,
// whose longer stage 2 (B2 = 40 to 50 B1) pays off once the batched inversion
// makes each pair cost one multiplication. For values of 63 and 64 bits, with
// stage 1 cheap, a larger B1 and a shorter stage 2 find the factors of 32 bits
// with less work; B1 from 130 to 170 and B2 from 30 to 50 B1 measured within
// 1 % of each other there. The short plans take giant steps of 60: with so
// few of them, the 21 odd multiples of Q that steps of 120 need (31 for 180)
// would cost more than the steps save. The plan for 63 and 64 bits takes
// steps of 180: 24 baby steps against 16 for 120, but a third fewer giant
// steps. Steps of D reach the primes from D/2 on only, so D/2 stays below B1.
// Plan 5 is the first vector batch's for 63 and 64 bits, where the median
// value ends, so that batch's wait is what counts: after the four scalar
// curves, eight at B1 = 120 split 57 % of the products of two 32-bit primes
// from 2^63 on where B1 = 150 splits 70 %, in 0.85 of the time.
// Plan 6 is the 63- and 64-bit plan of many values on the scalar lanes, where
// no short batch comes first and P-1 has taken half of the values with a
// prime much below the square root: B2 = 60 B1 there measured 0.974 of
// B2 = 40 B1 on the balanced products, 1.016 on those with a 21-bit prime.
// Plan 7 is the 63- and 64-bit plan of one value on the scalar lanes, after
// a single short batch: single calls on products of two 31- or 32-bit primes
// ended sooner with it than with plan 4 or plan 6.
constexpr std::array<Plan, kPlanCount> kPlanTable = {
    makePlan(35, 35 * 25, 60),    makePlan(47, 47 * 25, 60),    makePlan(70, 70 * 50, 120),
    makePlan(85, 85 * 50, 120),   makePlan(150, 150 * 40, 180), makePlan(120, 120 * 40, 180),
    makePlan(150, 150 * 60, 180), makePlan(150, 150 * 50, 180),
};

constexpr bool plansFitTheirTables() {
    for (const Plan& plan : kPlanTable) {
        // Stage 2 walks j Q in steps of 6 Q, and D Q is (D/2 + 1) Q + (D/2 - 1) Q;
        // m D +- j with m >= 1 and j < D/2 leaves out the primes below D/2.
        if (plan.giantStep % 12 != 0 || plan.giantStep > kLargestGiantStep || plan.giantStep / 2 >= plan.b1)
            return false;
        if (plan.giantSteps >= kMaxGiantSteps || plan.b2 > kLargestGiantStep * kMaxGiantSteps) return false;
        if (plan.b1 > kLargestB1 || plan.chainPrimeCount > kChainPrimeCount) return false;
    }
    return true;
}
static_assert(plansFitTheirTables(), "a plan's bounds are past the table of chains or what stage 2 provides for");

}  // namespace

const std::array<Plan, kPlanCount> kPlans = kPlanTable;

int planIndexForSize(uint64_t n) {
    const int bits = 64 - countLeadingZeros(n);
    if (bits <= 44) return 0;
    if (bits <= 52) return 1;
    if (bits <= 58) return 2;
    if (bits <= 62) return 3;
    return 4;
}

int planIndexForManyScalarValues(uint64_t n) {
    const int sizePlan = planIndexForSize(n);
    return sizePlan == 4 ? 6 : sizePlan;
}

int planIndexForOneScalarValue(uint64_t n) {
    const int sizePlan = planIndexForSize(n);
    if (sizePlan == 3) return 4;
    return sizePlan == 4 ? 7 : sizePlan;
}

int shortBatchesForOneScalarValue(uint64_t n) { return planIndexForSize(n) >= 3 ? 1 : kShortBatches; }

int planIndexForFirstVectorBatch(uint64_t n) {
    const int sizePlan = planIndexForSize(n);
    return sizePlan == 4 ? 5 : sizePlan;
}

}  // namespace tul::ecm
