// ECM's lane arithmetic in the two-word Montgomery form (R = 2^128): four
// residues side by side, each kept below n, so that four independent
// products are in flight.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/montgomery_u128.hpp"
#include "factor/ecm/lane_arithmetic.hpp"

#if TUL_U128

namespace tul::ecm {

struct U128Lanes {
    static constexpr int kLanes = 4;
    // Stage 2 of the two-word search is its own, with one running product a
    // lane: four lanes already overlap their products.
    static constexpr int kRunningProducts = 1;
    using Residues = std::array<u128, kLanes>;
    struct Modulus {
        MontgomeryU128 m;
        u128 rSquared;  // the form of 2^128, which takes an integer into the form
        u128 rCubed;    // the form of 2^256, which takes an inverse into the form
    };

    static Modulus broadcast(const MontgomeryU128& m) {
        const u128 rSquared = montRSquared(m);
        return {m, rSquared, montMul(m, rSquared, rSquared)};
    }

    static Residues mul(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) r[k] = montMul(m.m, a[k], b[k]);
        return r;
    }
    static Residues add(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) r[k] = montAdd(m.m, a[k], b[k]);
        return r;
    }
    static Residues sub(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) r[k] = montSub(m.m, a[k], b[k]);
        return r;
    }
    // Every residue is reduced, so these are the plain sum and difference.
    static Residues sumForProduct(const Modulus& m, const Residues& a, const Residues& b) { return add(m, a, b); }
    static Residues differenceForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        return sub(m, a, b);
    }

    static Residues one(const Modulus& m) {
        Residues r;
        r.fill(m.m.one);
        return r;
    }

    // A magnitude below 2^62 times R^2 < n is below n * 2^128, all the product needs.
    static Residues fromIntegers(const Modulus& m, const std::array<int64_t, kLanes>& values) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) {
            const int64_t value = values[k];
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            const u128 form = montMul(m.m, magnitude, m.rSquared);
            r[k] = value < 0 ? montSub(m.m, 0, form) : form;
        }
        return r;
    }

    static std::array<u128, kLanes> toPlain(const Modulus& m, const Residues& a) {
        std::array<u128, kLanes> plain;
        for (int k = 0; k < kLanes; ++k) plain[k] = montMul(m.m, a[k], 1);
        return plain;
    }

    // One inversion for all lanes, by Montgomery's trick across them.
    static bool invert(const Modulus& m, const Residues& a, Residues& inverses) {
        Residues acrossLanes;
        acrossLanes[0] = a[0];
        for (int k = 1; k < kLanes; ++k) acrossLanes[k] = montMul(m.m, acrossLanes[k - 1], a[k]);
        const u128 total = acrossLanes[kLanes - 1];
        const u128 inverse = total != 0 ? inverseModOddU128(total, m.m.modulus) : 0;
        if (inverse == 0) return false;
        // inverse is (T R)^-1; times R^3 and reduced once it is T^-1 in the form.
        u128 rest = montMul(m.m, inverse, m.rCubed);
        for (int k = kLanes - 1; k > 0; --k) {
            inverses[k] = montMul(m.m, rest, acrossLanes[k - 1]);
            rest = montMul(m.m, rest, a[k]);
        }
        inverses[0] = rest;
        return true;
    }
};

static_assert(LaneArithmetic<U128Lanes>);

}  // namespace tul::ecm

#endif
