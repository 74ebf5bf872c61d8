// ECM's stage 2: one more prime up to B2, as m D +- j, with giant steps m D
// and baby steps j coprime to D, every point brought to Z = 1 by one shared
// inversion so that each pair (m, j) costs one product and covers both primes.
#pragma once

#include <array>

#include "factor/ecm/batch_inversion.hpp"
#include "factor/ecm/curve_arithmetic.hpp"
#include "factor/ecm/plans.hpp"

namespace tul::ecm {

static_assert(kMaxBatchInversion >= kMaxBabySteps + kMaxGiantSteps + 1,
              "stage 2 inverts every baby and giant step, and one more value, at once");

template <LaneArithmetic L>
struct StageTwo {
    // Per lane, the product of the pairs' differences; or, when the inversion
    // failed, the product of every Z (and of the value inverted with them).
    typename L::Residues product;
    bool inverted;
};

// Per lane, the product of x(m D Q) - x(j Q) over every pair (m, j) that the
// plan marks, for the points Q that stage 1 left, with all x taken at Z = 1.
// If some Z shares a factor with n, the inversion fails and each lane's
// product of those Z is returned instead, which holds the factor.
// alsoInverted, unless null, is inverted in the same batch (the next curves'
// denominators, which then need no inversion of their own) and replaced by
// its inverse when the inversion succeeds.
template <LaneArithmetic L>
StageTwo<L> stageTwo(const typename L::Modulus& m, const Plan& plan, const Points<L>& q,
                     const typename L::Residues& a24, typename L::Residues* alsoInverted) {
    using Residues = typename L::Residues;
    // odd[j / 2] = j Q for the j up to D/2 + 1 that are prime to 6: the baby
    // steps are among them, since D is a multiple of 6. They come in two walks
    // of steps 6Q, j Q = (j - 6) Q + 6 Q with difference (j - 12) Q, which
    // skips the multiples of 3 that steps of 2Q would have to pass through.
    const int largest = plan.giantStep / 2 + 1;
    std::array<Points<L>, kLargestGiantStep / 4 + 1> odd;
    const Points<L> two = doubled<L>(m, q, a24);
    const Points<L> three = added<L>(m, two, q, q);
    const Points<L> six = doubled<L>(m, three, a24);
    odd[0] = q;
    odd[2] = added<L>(m, three, two, q);
    odd[3] = added<L>(m, six, q, odd[2]);
    for (int j = 11; j <= largest; j += 2) {
        if (j % 3 == 0) continue;
        odd[j / 2] = added<L>(m, odd[(j - 6) / 2], six, odd[(j > 12 ? j - 12 : 12 - j) / 2]);
    }
    // D Q is (D/2 + 1) Q + (D/2 - 1) Q.
    const Points<L> giant = added<L>(m, odd[largest / 2], odd[largest / 2 - 1], two);

    // The babies first, then the giant steps that have a pair.
    std::array<Residues, kMaxBatchInversion> x;
    std::array<Residues, kMaxBatchInversion> z;
    int count = 0;
    for (int b = 0; b < plan.babyStepCount; ++b) {
        x[count] = odd[plan.babySteps[b] / 2].x;
        z[count++] = odd[plan.babySteps[b] / 2].z;
    }
    Points<L> previous = giant;
    Points<L> current = giant;
    for (int step = 1; step <= plan.giantSteps; ++step) {
        if (step == 2) {
            current = doubled<L>(m, giant, a24);
        } else if (step > 2) {
            const Points<L> next = added<L>(m, current, giant, previous);
            previous = current;
            current = next;
        }
        if (plan.pairing[step] != 0) {
            x[count] = current.x;
            z[count++] = current.z;
        }
    }

    if (alsoInverted != nullptr) z[count] = *alsoInverted;
    Residues zTotals;
    if (!invertAll<L>(m, z.data(), count + (alsoInverted != nullptr), zTotals)) return {zTotals, false};
    if (alsoInverted != nullptr) *alsoInverted = z[count];
    for (int i = 0; i < count; ++i) x[i] = L::mul(m, x[i], z[i]);

    // The lane arithmetic's own count of running products: on the vector
    // lanes four, so that four independent products are in flight where one
    // would wait on the last; the scalar lanes have a product a lane in
    // flight already, and measured faster with one.
    constexpr int kRunning = L::kRunningProducts;
    std::array<Residues, kRunning> running;
    running.fill(L::one(m));
    int pair = 0;
    int giantIndex = plan.babyStepCount;
    for (int step = 1; step <= plan.giantSteps; ++step) {
        const uint32_t pairs = plan.pairing[step];
        if (pairs == 0) continue;
        const Residues& giantX = x[giantIndex++];
        for (int b = 0; b < plan.babyStepCount; ++b) {
            if (((pairs >> b) & 1) == 0) continue;
            Residues& product = running[pair++ % kRunning];
            product = L::mul(m, product, L::differenceForProduct(m, giantX, x[b]));
        }
    }
    Residues product = running[0];
    for (int r = 1; r < kRunning; ++r) product = L::mul(m, product, running[r]);
    return {product, true};
}

}  // namespace tul::ecm
