// ECM's lane arithmetic in plain 64-bit Montgomery form: several residues
// side by side, so that several independent products are in flight. Below 2^62 every
// residue is kept in [0, 2n) and no product needs a final correction; below
// 2^63 the sums that are one factor of a product are left unreduced.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/montgomery_trick.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/ecm/always_inline.hpp"
#include "factor/ecm/lane_arithmetic.hpp"
#include "factor/precondition.hpp"

namespace tul::ecm {

// How the sums that are one factor of a product are formed. Below 2^63,
// a + b and a + (n - b) of residues below n may be left in [0, 2n): times the
// other factor, below n, that stays below n * 2^64, all that montMul needs.
// From 2^63 on a + b could pass 2^64, so those sums are reduced like any other.
constexpr uint64_t kLazySumsLimit = uint64_t{1} << 63;
struct LazySums {};     // n < kLazySumsLimit
struct ReducedSums {};  // any odd n

// Below 2^62 residues may lie anywhere in [0, 2n): a and b there give
// a * b < 4 n^2 < n * 2^64, so the product's high word minus its correction
// lies in (-n, n), and n added back, always, puts it in (0, 2n) again with no
// test. Sums and differences come back to [0, 2n) by one conditional 2n.
constexpr uint64_t kLazyProductsLimit = uint64_t{1} << 62;
struct LazyProducts {};  // n < kLazyProductsLimit

// kLaneCount residues side by side: four for one value's curves, eight for
// many values at once (ModulusPerLane, a value a lane), where eight
// independent products are what the core keeps in flight.
template <typename Sums, int kLaneCount = 4, typename Moduli = OneModulus>
struct ScalarLanes {
    static constexpr int kLanes = kLaneCount;
    // Four or eight lanes are already that many products in flight: more
    // running products in stage 2 measured slower.
    static constexpr int kRunningProducts = 1;
    static constexpr bool kLazyProducts = std::is_same_v<Sums, LazyProducts>;
    static constexpr bool kOneModulus = std::is_same_v<Moduli, OneModulus>;
    // Montgomery form, below n; with LazyProducts below 2n.
    using Residues = std::array<uint64_t, kLanes>;
    struct LaneModulus {
        Montgomery m;
        uint64_t rSquared;      // the form of 2^64, which takes an integer into the form
        uint64_t rCubed;        // the form of 2^128, which takes an inverse into the form
        uint64_t twiceModulus;  // 2n, the bound of LazyProducts' residues
    };
    struct Modulus {
        std::array<LaneModulus, kOneModulus ? 1 : kLanes> lane;
    };

    // The modulus of lane k.
    TUL_ALWAYS_INLINE static const LaneModulus& of(const Modulus& m, int k) { return m.lane[kOneModulus ? 0 : k]; }

    static LaneModulus laneModulus(const Montgomery& m) {
        TUL_PRECONDITION(!kLazyProducts || m.modulus < kLazyProductsLimit);
        TUL_PRECONDITION((!std::is_same_v<Sums, LazySums> || m.modulus < kLazySumsLimit));
        const uint64_t rSquared = montRSquared(m);
        return {m, rSquared, montMul(m, rSquared, rSquared), 2 * m.modulus};
    }
    static Modulus broadcast(const Montgomery& m) {
        Modulus modulus;
        modulus.lane.fill(laneModulus(m));
        return modulus;
    }
    // One odd modulus above 1 a lane.
    static Modulus perLane(const std::array<uint64_t, kLanes>& n) requires(!kOneModulus) {
        Modulus modulus;
        for (int k = 0; k < kLanes; ++k) modulus.lane[k] = laneModulus(makeMontgomery(n[k]));
        return modulus;
    }

    TUL_ALWAYS_INLINE static Residues mul(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k)
            r[k] = kLazyProducts ? lazyProduct(of(m, k), a[k], b[k]) : montMul(of(m, k).m, a[k], b[k]);
        return r;
    }
    TUL_ALWAYS_INLINE static Residues add(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) {
            const LaneModulus& lane = of(m, k);
            if constexpr (kLazyProducts) {
                r[k] = lazySum(lane, a[k], b[k]);
            } else if constexpr (std::is_same_v<Sums, LazySums>) {
                // Below 2^63 a + b cannot pass 2^64: the sum less n when it
                // reaches n, two instructions fewer than montAdd's complement.
                const uint64_t sum = a[k] + b[k];
                r[k] = sum >= lane.m.modulus ? sum - lane.m.modulus : sum;
            } else {
                r[k] = montAdd(lane.m, a[k], b[k]);
            }
        }
        return r;
    }
    TUL_ALWAYS_INLINE static Residues sub(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k)
            r[k] = kLazyProducts ? lazyDifference(of(m, k), a[k], b[k]) : montSub(of(m, k).m, a[k], b[k]);
        return r;
    }

    // a * b / 2^64 mod n in (0, 2n), for a and b in [0, 2n) and n < 2^62: see
    // LazyProducts for the range.
    TUL_ALWAYS_INLINE static uint64_t lazyProduct(const LaneModulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const WideProduct product = multiplyWide(a, b);
        const uint64_t correction = multiplyHigh(product.low * m.m.inverse, m.m.modulus);
        return product.high - correction + m.m.modulus;
    }
    // a + b in [0, 4n), less 2n when it reaches 2n: in [0, 2n).
    TUL_ALWAYS_INLINE static uint64_t lazySum(const LaneModulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const uint64_t sum = a + b;
        return sum >= m.twiceModulus ? sum - m.twiceModulus : sum;
    }
    // a - b in (-2n, 2n), plus 2n when negative: in [0, 2n).
    TUL_ALWAYS_INLINE static uint64_t lazyDifference(const LaneModulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const uint64_t borrow = 0 - static_cast<uint64_t>(a < b);
        return a - b + (m.twiceModulus & borrow);
    }

    // LazySums leaves these in [0, 2n), a factor that montMul takes as it is;
    // LazyProducts and ReducedSums reduce them like any sum.
    TUL_ALWAYS_INLINE static Residues sumForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        if constexpr (std::is_same_v<Sums, LazySums>) {
            Residues r;
            for (int k = 0; k < kLanes; ++k) r[k] = a[k] + b[k];
            return r;
        } else {
            return add(m, a, b);
        }
    }
    TUL_ALWAYS_INLINE static Residues differenceForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        if constexpr (std::is_same_v<Sums, LazySums>) {
            Residues r;
            for (int k = 0; k < kLanes; ++k) r[k] = a[k] + (of(m, k).m.modulus - b[k]);
            return r;
        } else {
            return sub(m, a, b);
        }
    }

    static Residues one(const Modulus& m) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) r[k] = of(m, k).m.one;
        return r;
    }

    // A magnitude below 2^62 needs no reduction first: times R^2 < n it is
    // below n * 2^64, all that the product needs.
    static Residues fromIntegers(const Modulus& m, const std::array<int64_t, kLanes>& values) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) {
            const LaneModulus& lane = of(m, k);
            const int64_t value = values[k];
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            const uint64_t form = montMul(lane.m, magnitude, lane.rSquared);
            r[k] = value < 0 ? montSub(lane.m, 0, form) : form;
        }
        return r;
    }

    // Out of the form: a product by 1 divides by 2^64. The plain montMul takes
    // a LazyProducts residue as it is (a * 1 < 2n is far below n * 2^64) and
    // gives a result in [0, n).
    static std::array<uint64_t, kLanes> toPlain(const Modulus& m, const Residues& a) {
        std::array<uint64_t, kLanes> plain;
        for (int k = 0; k < kLanes; ++k) plain[k] = montMul(of(m, k).m, a[k], 1);
        return plain;
    }

    // With one modulus: one inversion for all lanes, across them by
    // Montgomery's trick (invertAcross, whose results below n suit every
    // Sums), false when some lane shares a factor with n. With one modulus a
    // lane: each lane's own inversion, all in one loop, never false: a lane
    // that shares a factor with its modulus keeps its own value in place of
    // the inverse, so that whatever stage 2 makes of it stays a multiple of
    // the shared prime and the lane's own gcd still finds it, while the other
    // lanes go on.
    static bool invert(const Modulus& m, const Residues& a, Residues& inverses) {
        if constexpr (kOneModulus) {
            return invertAcross(of(m, 0).m, of(m, 0).rCubed, a.data(), kLanes, inverses.data());
        } else {
            std::array<uint64_t, kLanes> reduced, moduli;
            for (int k = 0; k < kLanes; ++k) {
                moduli[k] = of(m, k).m.modulus;
                reduced[k] = a[k] >= moduli[k] ? a[k] - moduli[k] : a[k];
            }
            const std::array<uint64_t, kLanes> inverse = inversesModOdd(reduced, moduli);
            // inverse is (x R)^-1; times R^3 and reduced once it is x^-1 in the form.
            for (int k = 0; k < kLanes; ++k)
                inverses[k] = inverse[k] != 0 ? montMul(of(m, k).m, inverse[k], of(m, k).rCubed) : a[k];
            return true;
        }
    }
};

static_assert(LaneArithmetic<ScalarLanes<LazyProducts>> && LaneArithmetic<ScalarLanes<LazySums>> &&
              LaneArithmetic<ScalarLanes<ReducedSums>> &&
              LaneArithmetic<ScalarLanes<LazyProducts, 8, ModulusPerLane>> &&
              LaneArithmetic<ScalarLanes<LazySums, 8, ModulusPerLane>> &&
              LaneArithmetic<ScalarLanes<ReducedSums, 8, ModulusPerLane>>);

}  // namespace tul::ecm
