// ECM's lane arithmetic in plain 64-bit Montgomery form: four residues side
// by side, so that four independent products are in flight. Below 2^62 every
// residue is kept in [0, 2n) and no product needs a final correction; below
// 2^63 the sums that are one factor of a product are left unreduced.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "factor/arith/modular_inverse.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/wide_multiply.hpp"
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

template <typename Sums>
struct ScalarLanes {
    static constexpr int kLanes = 4;
    static constexpr bool kLazyProducts = std::is_same_v<Sums, LazyProducts>;
    // Montgomery form, below n; with LazyProducts below 2n.
    using Residues = std::array<uint64_t, kLanes>;
    struct Modulus {
        Montgomery m;
        uint64_t rSquared;      // the form of 2^64, which takes an integer into the form
        uint64_t rCubed;        // the form of 2^128, which takes an inverse into the form
        uint64_t twiceModulus;  // 2n, the bound of LazyProducts' residues
    };

    static Modulus broadcast(const Montgomery& m) {
        TUL_PRECONDITION(!kLazyProducts || m.modulus < kLazyProductsLimit);
        TUL_PRECONDITION((!std::is_same_v<Sums, LazySums> || m.modulus < kLazySumsLimit));
        const uint64_t rSquared = montRSquared(m);
        return {m, rSquared, montMul(m, rSquared, rSquared), 2 * m.modulus};
    }

    static Residues mul(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) r[k] = kLazyProducts ? lazyProduct(m, a[k], b[k]) : montMul(m.m, a[k], b[k]);
        return r;
    }
    static Residues add(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) {
            if constexpr (kLazyProducts) {
                r[k] = lazySum(m, a[k], b[k]);
            } else if constexpr (std::is_same_v<Sums, LazySums>) {
                // Below 2^63 a + b cannot pass 2^64: the sum less n when it
                // reaches n, two instructions fewer than montAdd's complement.
                const uint64_t sum = a[k] + b[k];
                r[k] = sum >= m.m.modulus ? sum - m.m.modulus : sum;
            } else {
                r[k] = montAdd(m.m, a[k], b[k]);
            }
        }
        return r;
    }
    static Residues sub(const Modulus& m, const Residues& a, const Residues& b) {
        Residues r;
        for (int k = 0; k < kLanes; ++k)
            r[k] = kLazyProducts ? lazyDifference(m, a[k], b[k]) : montSub(m.m, a[k], b[k]);
        return r;
    }

    // a * b / 2^64 mod n in (0, 2n), for a and b in [0, 2n) and n < 2^62: see
    // LazyProducts for the range.
    static uint64_t lazyProduct(const Modulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const WideProduct product = multiplyWide(a, b);
        const uint64_t correction = multiplyHigh(product.low * m.m.inverse, m.m.modulus);
        return product.high - correction + m.m.modulus;
    }
    // a + b in [0, 4n), less 2n when it reaches 2n: in [0, 2n).
    static uint64_t lazySum(const Modulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const uint64_t sum = a + b;
        return sum >= m.twiceModulus ? sum - m.twiceModulus : sum;
    }
    // a - b in (-2n, 2n), plus 2n when negative: in [0, 2n).
    static uint64_t lazyDifference(const Modulus& m, uint64_t a, uint64_t b) {
        TUL_PRECONDITION(a < m.twiceModulus && b < m.twiceModulus);
        const uint64_t borrow = 0 - static_cast<uint64_t>(a < b);
        return a - b + (m.twiceModulus & borrow);
    }

    // LazySums leaves these in [0, 2n), a factor that montMul takes as it is;
    // LazyProducts and ReducedSums reduce them like any sum.
    static Residues sumForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        if constexpr (std::is_same_v<Sums, LazySums>) {
            Residues r;
            for (int k = 0; k < kLanes; ++k) r[k] = a[k] + b[k];
            return r;
        } else {
            return add(m, a, b);
        }
    }
    static Residues differenceForProduct(const Modulus& m, const Residues& a, const Residues& b) {
        if constexpr (std::is_same_v<Sums, LazySums>) {
            Residues r;
            for (int k = 0; k < kLanes; ++k) r[k] = a[k] + (m.m.modulus - b[k]);
            return r;
        } else {
            return sub(m, a, b);
        }
    }

    static Residues one(const Modulus& m) {
        Residues r;
        r.fill(m.m.one);
        return r;
    }

    // A magnitude below 2^62 needs no reduction first: times R^2 < n it is
    // below n * 2^64, all that the product needs.
    static Residues fromIntegers(const Modulus& m, const std::array<int64_t, kLanes>& values) {
        Residues r;
        for (int k = 0; k < kLanes; ++k) {
            const int64_t value = values[k];
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            const uint64_t form = montMul(m.m, magnitude, m.rSquared);
            r[k] = value < 0 ? montSub(m.m, 0, form) : form;
        }
        return r;
    }

    // Out of the form: a product by 1 divides by 2^64. The plain montMul takes
    // a LazyProducts residue as it is (a * 1 < 2n is far below n * 2^64) and
    // gives a result in [0, n).
    static std::array<uint64_t, kLanes> toPlain(const Modulus& m, const Residues& a) {
        std::array<uint64_t, kLanes> plain;
        for (int k = 0; k < kLanes; ++k) plain[k] = montMul(m.m, a[k], 1);
        return plain;
    }

    // One inversion for all lanes: the product across them is inverted and
    // each lane's inverse taken out of it by Montgomery's trick, in the plain
    // montMul, whose results below n suit every Sums. It takes LazyProducts
    // residues as they are: below 2n and n < 2^62, a * b < 4n^2 < n * 2^64.
    static bool invert(const Modulus& m, const Residues& a, Residues& inverses) {
        Residues acrossLanes;
        acrossLanes[0] = a[0];
        for (int k = 1; k < kLanes; ++k) acrossLanes[k] = montMul(m.m, acrossLanes[k - 1], a[k]);
        const uint64_t total = acrossLanes[kLanes - 1];
        const uint64_t inverse = total != 0 ? inverseModOdd(total, m.m.modulus) : 0;
        if (inverse == 0) return false;
        // inverse is (T R)^-1; times R^3 and reduced once it is T^-1 in the form.
        uint64_t rest = montMul(m.m, inverse, m.rCubed);
        for (int k = kLanes - 1; k > 0; --k) {
            inverses[k] = montMul(m.m, rest, acrossLanes[k - 1]);
            rest = montMul(m.m, rest, a[k]);
        }
        inverses[0] = rest;
        return true;
    }
};

static_assert(LaneArithmetic<ScalarLanes<LazyProducts>> && LaneArithmetic<ScalarLanes<LazySums>> &&
              LaneArithmetic<ScalarLanes<ReducedSums>>);

}  // namespace tul::ecm
