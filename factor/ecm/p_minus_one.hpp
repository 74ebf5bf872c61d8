// Pollard's P-1 method on ECM's lanes: stage 1 raises 2 to the product E of
// every prime power up to B1, which is 1 modulo each prime p of n whose p - 1
// divides E; stage 2 takes one more prime up to B2, as m D +- j, from the
// Lucas sequence V_k = b^k + b^-k of the stage-1 result b, where
// V_mD - V_j = b^-mD (b^(mD+j) - 1) (b^(mD-j) - 1), so one product covers
// both primes of a pair. Written over the lane arithmetic, so that a value a
// lane or one value in every lane runs the same stages.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/prime_sieve.hpp"
#include "factor/ecm/lane_arithmetic.hpp"

namespace tul::ecm {

constexpr int kPMinusOneMostB2 = 8000;
constexpr int kPMinusOneMostExponentBits = 1024;
constexpr int kPMinusOneGiantStep = 210;  // D = 2 3 5 7, with D/2 odd (see pMinusOneStageTwo)
constexpr int kPMinusOneBabySteps = 24;   // phi(210) / 2
constexpr int kPMinusOneMostGiantSteps = kPMinusOneMostB2 / kPMinusOneGiantStep + 1;

struct PMinusOnePlan {
    int b1;
    int b2;
    // E's bits from the highest, which is 1, down.
    std::array<uint8_t, kPMinusOneMostExponentBits> exponentBits;
    int exponentBitCount;
    std::array<int, kPMinusOneBabySteps> babySteps;  // the j in [1, D/2) prime to D
    // Bit b of pairing[m] is set when m D - j or m D + j, with j the b-th
    // baby step, is a prime in (B1, B2]; m runs from 1 to giantSteps.
    std::array<uint32_t, kPMinusOneMostGiantSteps + 1> pairing;
    int giantSteps;
};

namespace detail {

inline constexpr auto kIsPrimeForPMinusOne = sievePrimes<kPMinusOneMostB2 + kPMinusOneGiantStep>();

constexpr int gcdOfInts(int a, int b) { return b == 0 ? a : gcdOfInts(b, a % b); }

// E = the product of the largest power of each prime up to B1, built in
// 32-bit limbs, least significant first.
constexpr std::array<uint32_t, kPMinusOneMostExponentBits / 32> exponentLimbs(int b1) {
    std::array<uint32_t, kPMinusOneMostExponentBits / 32> limbs{};
    limbs[0] = 1;
    for (int p = 2; p <= b1; ++p) {
        if (!kIsPrimeForPMinusOne[p]) continue;
        uint64_t power = static_cast<uint64_t>(p);
        while (power * static_cast<uint64_t>(p) <= static_cast<uint64_t>(b1)) power *= static_cast<uint64_t>(p);
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t t = limb * power + carry;
            limb = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) limbs[0] = 0;  // past the table: plansFit below refuses such a plan
    }
    return limbs;
}

}  // namespace detail

constexpr PMinusOnePlan makePMinusOnePlan(int b1, int b2) {
    PMinusOnePlan plan{};
    plan.b1 = b1;
    plan.b2 = b2;
    const auto limbs = detail::exponentLimbs(b1);
    int top = kPMinusOneMostExponentBits - 1;
    while (top > 0 && ((limbs[top / 32] >> (top % 32)) & 1) == 0) --top;
    for (int bit = top; bit >= 0; --bit)
        plan.exponentBits[plan.exponentBitCount++] = static_cast<uint8_t>((limbs[bit / 32] >> (bit % 32)) & 1);
    constexpr int d = kPMinusOneGiantStep;
    int count = 0;
    for (int j = 1; j < d / 2; j += 2) {
        if (detail::gcdOfInts(j, d) == 1) plan.babySteps[count++] = j;
    }
    plan.giantSteps = (b2 + d / 2) / d;
    for (int m = 1; m <= plan.giantSteps; ++m) {
        for (int b = 0; b < kPMinusOneBabySteps; ++b) {
            for (const int q : {m * d - plan.babySteps[b], m * d + plan.babySteps[b]}) {
                if (q > b1 && q <= b2 && detail::kIsPrimeForPMinusOne[q]) plan.pairing[m] |= uint32_t{1} << b;
            }
        }
    }
    return plan;
}

// Whether a plan fits its tables: E within its bits (and 1 as the top one),
// B2 within the sieve, and D/2 below B1, since m D +- j with m >= 1 and
// j < D/2 leaves out the primes below D/2.
constexpr bool pMinusOnePlanFits(const PMinusOnePlan& plan) {
    return plan.exponentBitCount > 1 && plan.exponentBits[0] == 1 && plan.b2 <= kPMinusOneMostB2 &&
           kPMinusOneGiantStep / 2 < plan.b1 && plan.giantSteps <= kPMinusOneMostGiantSteps;
}

// The bounds before the curves of many values, chosen by engine time on the
// benchmark's sets against no P-1 at all: a short stage 2 (B2 about 14 B1),
// since the chance that a prime's p - 1 has its largest prime in (B1, B2]
// grows with log log B2 while the stage's products grow with B2. Larger
// bounds split more of the balanced products and cost the random and
// unbalanced values more than they save.
// Below 2^57 the curves' plans are cheap enough that shorter bounds pay more
// (the random set 0.983 of the larger ones).
inline constexpr PMinusOnePlan kPMinusOneManyValues = makePMinusOnePlan(350, 5000);
inline constexpr uint64_t kPMinusOneSmallValuesBelow = uint64_t{1} << 57;
inline constexpr PMinusOnePlan kPMinusOneSmallValues = makePMinusOnePlan(120, 2000);
static_assert(pMinusOnePlanFits(kPMinusOneManyValues) && pMinusOnePlanFits(kPMinusOneSmallValues));

// The residues each stage leaves, per lane: b - 1 for stage 1, and that
// times every pair's V_mD - V_j for stage 2.
template <LaneArithmetic L>
struct PMinusOneResult {
    typename L::Residues stageOne;
    typename L::Residues stageTwo;
};

// 2^E in every lane, E's bits from the highest down: a square a bit and, where
// the bit is 1, a doubling. The doubling's addend is picked by the bit from
// {0, x} rather than by a branch, since the bits would defeat the predictor.
template <LaneArithmetic L>
typename L::Residues pMinusOneStageOne(const typename L::Modulus& m, const PMinusOnePlan& plan) {
    using Residues = typename L::Residues;
    const Residues one = L::one(m);
    const Residues zero = L::sub(m, one, one);
    Residues x = L::add(m, one, one);
    for (int i = 1; i < plan.exponentBitCount; ++i) {
        x = L::mul(m, x, x);
        const std::array<const Residues*, 2> addend = {&zero, &x};
        x = L::add(m, x, *addend[plan.exponentBits[i]]);
    }
    return x;
}

// Both stages. b = 2^E is a unit modulo every odd n, so its inversion cannot
// fail; V_1 = b + b^-1, the odd V_j by V_(j+2) = V_j V_2 - V_(j-2), V_D as
// V_(D/2)^2 - 2 (D/2 is odd), the giant steps by V_(m+1)D = V_mD V_D -
// V_(m-1)D: no point and no inversion but the one.
template <LaneArithmetic L>
PMinusOneResult<L> pMinusOne(const typename L::Modulus& m, const PMinusOnePlan& plan) {
    using Residues = typename L::Residues;
    const Residues one = L::one(m);
    const Residues two = L::add(m, one, one);
    const Residues b = pMinusOneStageOne<L>(m, plan);
    const Residues stageOne = L::sub(m, b, one);
    Residues inverse;
    L::invert(m, b, inverse);

    constexpr int kHalf = kPMinusOneGiantStep / 2;
    static_assert(kHalf % 2 == 1, "V_D is taken as the square of V_(D/2), an odd term");
    std::array<Residues, kHalf / 2 + 1> odd;  // odd[j / 2] = V_j
    odd[0] = L::add(m, b, inverse);
    const Residues v2 = L::sub(m, L::mul(m, odd[0], odd[0]), two);
    odd[1] = L::sub(m, L::mul(m, odd[0], v2), odd[0]);
    for (int i = 2; i <= kHalf / 2; ++i) odd[i] = L::sub(m, L::mul(m, odd[i - 1], v2), odd[i - 2]);
    const Residues giant = L::sub(m, L::mul(m, odd[kHalf / 2], odd[kHalf / 2]), two);

    Residues product = stageOne;
    Residues previous = two;
    Residues current = giant;
    for (int step = 1; step <= plan.giantSteps; ++step) {
        if (step > 1) {
            const Residues next = L::sub(m, L::mul(m, current, giant), previous);
            previous = current;
            current = next;
        }
        const uint32_t pairs = plan.pairing[step];
        for (int b2 = 0; b2 < kPMinusOneBabySteps; ++b2) {
            if (((pairs >> b2) & 1) == 0) continue;
            product = L::mul(m, product, L::differenceForProduct(m, current, odd[plan.babySteps[b2] / 2]));
        }
    }
    return {stageOne, product};
}

}  // namespace tul::ecm
