// Montgomery's trick over the lanes: many residues inverted for the price of
// one inversion, and the factor of n that a failed inversion reveals.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/gcd.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/ecm/lane_arithmetic.hpp"

namespace tul::ecm {

// The most residues one call inverts: stage 2's baby and giant steps, and the
// next curves' denominators.
constexpr int kMaxBatchInversion = 89;

// Every one of the count values of every lane replaced by its inverse, for
// one inversion and three products a value. When some value shares a factor
// with n nothing is replaced, and laneTotals, each lane's product of its
// values, holds that factor for the caller's gcd.
template <LaneArithmetic L>
bool invertAll(const typename L::Modulus& m, typename L::Residues* values, int count,
               typename L::Residues& laneTotals) {
    std::array<typename L::Residues, kMaxBatchInversion> prefix;
    prefix[0] = values[0];
    for (int i = 1; i < count; ++i) prefix[i] = L::mul(m, prefix[i - 1], values[i]);
    laneTotals = prefix[count - 1];
    typename L::Residues inverse;
    if (!L::invert(m, laneTotals, inverse)) return false;
    for (int i = count - 1; i > 0; --i) {
        const auto inverseHere = L::mul(m, inverse, prefix[i - 1]);
        inverse = L::mul(m, inverse, values[i]);
        values[i] = inverseHere;
    }
    values[0] = inverse;
    return true;
}

// A proper factor of n from the gcd of n with the product of the lanes (plain
// residues), or with each lane alone when that product holds every prime of
// n; else 0. The product is taken in Montgomery's form, whose factor 2^-64
// changes no gcd. A template over the lane arithmetic, not the lane count, so
// that scalar and vector lanes of one count never share an instantiation
// compiled for one of them alone.
template <LaneArithmetic L>
uint64_t factorFromLanes(const Montgomery& m, const std::array<uint64_t, L::kLanes>& lanes) {
    uint64_t all = lanes[0];
    for (int k = 1; k < L::kLanes; ++k) all = montMul(m, all, lanes[k]);
    const uint64_t g = gcd64(all, m.modulus);
    if (g != m.modulus) return g != 1 ? g : 0;
    for (const uint64_t lane : lanes) {
        const uint64_t laneGcd = gcd64(lane, m.modulus);
        if (laneGcd != 1 && laneGcd != m.modulus) return laneGcd;
    }
    return 0;
}

}  // namespace tul::ecm
