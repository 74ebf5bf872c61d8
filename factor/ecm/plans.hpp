// ECM's plans: for each choice of the bounds B1 and B2 and the giant step D,
// the work of both stages worked out at compile time, and which plan a batch
// of curves takes for the size of n.
#pragma once

#include <array>
#include <cstdint>

namespace tul::ecm {

constexpr int kLargestGiantStep = 180;
constexpr int kMaxBabySteps = 24;  // phi(180) / 2
constexpr int kMaxGiantSteps = 64;
// The powers of 3, 5, 7, 11 and 13 up to the largest B1: 4 + 3 + 2 + 2 + 1.
constexpr int kMaxShortChainFactors = 16;

struct Plan {
    int b1;
    int b2;
    int chainPrimeCount;  // how many primes from 17 on are <= B1, each applied by its own Lucas chain
    int doublings;        // the power of 2 <= B1, applied by doubling alone
    // The powers of 3, 5, 7, 11 and 13 <= B1, one entry per factor, in that
    // order, applied by short fixed chains.
    std::array<int, kMaxShortChainFactors> shortChainFactor;
    int shortChainFactorCount;
    int giantStep;  // D, a multiple of 12
    int babyStepCount;
    std::array<int, kMaxBabySteps> babySteps;  // the j in [1, D/2) coprime to D
    // Bit b of pairing[m] is set when m D - j or m D + j, with j the b-th
    // baby step, is a prime in (B1, B2]; m runs from 1 to giantSteps.
    std::array<uint32_t, kMaxGiantSteps> pairing;
    int giantSteps;
};

constexpr int kPlanCount = 8;
extern const std::array<Plan, kPlanCount> kPlans;

// The first kShortBatches batches of curves take plans 0, 1, ... whatever the
// size of n (or the size's plan, when that comes first); every later batch
// takes the plan for the size of n.
constexpr int kShortBatches = 2;
int planIndexForSize(uint64_t n);

// The plan of the first batch of vector curves on one value, where most
// values that reach the vector lanes end: the size's plan, but for 63 and 64
// bits a shorter one that ends sooner and still finds the factor on about
// half the products of two 32-bit primes.
int planIndexForFirstVectorBatch(uint64_t n);

// The plan of a round of many values on the scalar lanes: the size's plan,
// but for 63 and 64 bits a longer stage 2 (plan 6), which costs the values
// with a prime much below the square root a little more than it saves the
// balanced ones, now that P-1 before the curves splits half of those.
int planIndexForManyScalarValues(uint64_t n);

// The size's plan of one value whose whole search runs on the scalar lanes:
// from 59 bits on the longer stage 1 of plan 4, and for 63 and 64 bits a
// stage 2 to 50 B1 (plan 7); with them one short batch, not two
// (shortBatchesForOneScalarValue), the 59- to 62-bit and the 63- and
// 64-bit products of two primes of about the same size end sooner, and
// those with a much smaller prime no later.
int planIndexForOneScalarValue(uint64_t n);
int shortBatchesForOneScalarValue(uint64_t n);

inline const Plan& planForBatch(int sizePlan, int batch, int shortBatches = kShortBatches) {
    return kPlans[batch < shortBatches && batch < sizePlan ? batch : sizePlan];
}

}  // namespace tul::ecm
