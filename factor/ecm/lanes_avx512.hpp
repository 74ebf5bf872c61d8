// ECM's lane arithmetic on AVX-512 IFMA: kVectors registers of eight lanes
// each (arith/montgomery_avx512.hpp), so that several independent vector products
// are in flight at every step of a curve. One modulus in every lane (many
// curves on one value) or one per lane (many values at once). Include this
// only between TUL_VECTOR_TARGET_BEGIN and _END.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/montgomery_avx512.hpp"
#include "factor/arith/montgomery_trick.hpp"
#include "factor/ecm/always_inline.hpp"
#include "factor/ecm/lane_arithmetic.hpp"
#include "factor/precondition.hpp"

namespace tul::ecm {

// With OneModulus (lane_arithmetic.hpp) all registers take the constants of
// one vec::Modulus: with two registers a residue a curve step otherwise holds
// two copies and spills points to memory. ModulusPerLane allows both.
// Nothing is reduced but by the products, which give residues below 2n: a
// sum or difference of a few of those is far below the 2^14 n that a factor
// may reach, and a subtrahend of sub stays below its 16 n (both checked in
// debug builds).
template <int kVectors, typename Moduli = ModulusPerLane>
struct VectorLanes {
    static constexpr int kLanes = vec::kLanes * kVectors;
    // Stage 2's running products: four, so that four independent vector
    // products are in flight where one would wait on the last.
    static constexpr int kRunningProducts = 4;
    static constexpr bool kOneModulus = std::is_same_v<Moduli, OneModulus>;
    struct Residues {
        std::array<vec::Residues, kVectors> part;
    };
    struct Modulus {
        std::array<vec::Modulus, kOneModulus ? 1 : kVectors> part;
        bool shared;        // one modulus in every lane: then scalar is it
        Montgomery scalar;  // for the inversion across lanes
        uint64_t rSquared;  // scalar's form of 2^64
        uint64_t rCubed;    // scalar's form of 2^128
    };
    using Plain = std::array<uint64_t, kLanes>;

    // The modulus of register v.
    TUL_ALWAYS_INLINE static const vec::Modulus& modulusOf(const Modulus& m, int v) {
        return m.part[kOneModulus ? 0 : v];
    }

    static Modulus broadcast(const Montgomery& scalar) {
        Modulus m{};
        vec::Plain n;
        n.fill(scalar.modulus);
        for (vec::Modulus& part : m.part) part = vec::makeModulus(n);
        m.shared = true;
        m.scalar = scalar;
        m.rSquared = montRSquared(scalar);
        m.rCubed = montMul(scalar, m.rSquared, m.rSquared);
        return m;
    }

    // One odd modulus above 1 per lane.
    static Modulus perLane(const Plain& n) requires(!kOneModulus) {
        Modulus m{};
        for (int v = 0; v < kVectors; ++v) {
            vec::Plain part;
            for (int k = 0; k < vec::kLanes; ++k) part[k] = n[v * vec::kLanes + k];
            m.part[v] = vec::makeModulus(part);
        }
        return m;
    }

    TUL_ALWAYS_INLINE static Residues mul(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) {
            TUL_PRECONDITION(vec::belowFactorBound(modulusOf(m, v), a.part[v]) &&
                             vec::belowFactorBound(modulusOf(m, v), b.part[v]));
            r.part[v] = vec::mul(modulusOf(m, v), a.part[v], b.part[v]);
        }
        return r;
    }
    TUL_ALWAYS_INLINE static Residues add(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) r.part[v] = vec::add(modulusOf(m, v), a.part[v], b.part[v]);
        return r;
    }
    TUL_ALWAYS_INLINE static Residues sub(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) {
            TUL_PRECONDITION(vec::belowDifferenceOffset(modulusOf(m, v), b.part[v]));
            r.part[v] = vec::sub(modulusOf(m, v), a.part[v], b.part[v]);
        }
        return r;
    }
    TUL_ALWAYS_INLINE static Residues sumForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        return add(m, a, b);
    }
    TUL_ALWAYS_INLINE static Residues differenceForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        return sub(m, a, b);
    }

    static Residues one(const Modulus& m) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) r.part[v] = modulusOf(m, v).one;
        return r;
    }

    static Residues fromIntegers(const Modulus& m, const std::array<int64_t, kLanes>& values) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) {
            std::array<int64_t, vec::kLanes> part;
            for (int k = 0; k < vec::kLanes; ++k) part[k] = values[v * vec::kLanes + k];
            r.part[v] = vec::fromSigned(modulusOf(m, v), part);
        }
        return r;
    }

    static Plain toPlain(const Modulus& m, const Residues& a) {
        Plain plain;
        for (int v = 0; v < kVectors; ++v) {
            const vec::Plain part = vec::toPlain(modulusOf(m, v), a.part[v]);
            for (int k = 0; k < vec::kLanes; ++k) plain[v * vec::kLanes + k] = part[k];
        }
        return plain;
    }

    static Residues fromPlain(const Modulus& m, const Plain& plain) {
        Residues r;
        for (int v = 0; v < kVectors; ++v) {
            vec::Plain part;
            for (int k = 0; k < vec::kLanes; ++k) part[k] = plain[v * vec::kLanes + k];
            r.part[v] = vec::fromPlain(modulusOf(m, v), part);
        }
        return r;
    }

    // With one modulus: one inversion for all lanes, across them by
    // Montgomery's trick in scalar arithmetic (invertAcross), false when some lane shares a
    // factor with n. With one modulus per lane: one inversion a lane, and a
    // lane that shares a factor with its modulus keeps its own value in place
    // of the inverse. Whatever stage 2 then makes of that lane stays a
    // multiple of the shared prime, so the lane's own gcd still finds it,
    // while the other lanes carry on.
    static bool invert(const Modulus& m, const Residues& a, Residues& inverses) {
        const Plain plain = toPlain(m, a);
        Plain inverse;
        if (kOneModulus || m.shared) {
            // Into the scalar form and out again around invertAcross.
            Plain form;
            for (int k = 0; k < kLanes; ++k) form[k] = montMul(m.scalar, plain[k], m.rSquared);
            if (!invertAcross(m.scalar, m.rCubed, form.data(), kLanes, inverse.data())) return false;
            for (int k = 0; k < kLanes; ++k) inverse[k] = montMul(m.scalar, inverse[k], 1);
        } else {
            std::array<const vec::Modulus*, kVectors> moduli;
            std::array<vec::Plain, kVectors> parts;
            for (int v = 0; v < kVectors; ++v) {
                moduli[v] = &modulusOf(m, v);
                for (int k = 0; k < vec::kLanes; ++k) parts[v][k] = plain[v * vec::kLanes + k];
            }
            const std::array<vec::Plain, kVectors> partInverses = vec::inverses<kVectors>(moduli, parts);
            for (int v = 0; v < kVectors; ++v) {
                for (int k = 0; k < vec::kLanes; ++k) {
                    const uint64_t partInverse = partInverses[v][k];
                    inverse[v * vec::kLanes + k] = partInverse != 0 ? partInverse : parts[v][k];
                }
            }
        }
        inverses = fromPlain(m, inverse);
        return true;
    }
};

static_assert(LaneArithmetic<VectorLanes<1>> && LaneArithmetic<VectorLanes<2>> && LaneArithmetic<VectorLanes<4>> &&
              LaneArithmetic<VectorLanes<1, OneModulus>> && LaneArithmetic<VectorLanes<2, OneModulus>>);

}  // namespace tul::ecm
