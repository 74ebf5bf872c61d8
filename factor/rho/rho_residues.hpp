// Rho's two residue ranges, in a header of their own so that the tests can
// run each alone: findFactorRho picks one by the size of n, so below 2^60 the
// exact residues would never run, and the lazy ones only on values that are
// far from their limit.
#pragma once

#include <cstdint>

#include "factor/arith/montgomery.hpp"

namespace tul::detail {

// Residues kept exact, in [0, n), for any odd n.
struct ExactResidues {
    static uint64_t increment(const Montgomery&, uint64_t c) { return c; }
    static uint64_t step(const Montgomery& m, uint64_t y, uint64_t increment) {
        return montAdd(m, montMul(m, y, y), increment);
    }
    static uint64_t timesDifference(const Montgomery& m, uint64_t product, uint64_t x, uint64_t y) {
        return montMul(m, product, montSub(m, x, y));
    }
    static uint64_t difference(const Montgomery& m, uint64_t x, uint64_t y) { return montSub(m, x, y); }
};

// Below kRhoLazyLimit residues may stay in [0, 3n), which spares the
// reduction its final compare: high - correction lies in (-n, n), so adding
// n, and the increment c < n, lands in (0, 3n); the product of two such
// values, or of one in (0, 2n) and a difference x + 3n - y in (0, 6n), is
// below 12 n^2, and so below n * 2^64, all the reduction needs.
constexpr uint64_t kRhoLazyLimit = uint64_t{1} << 60;
struct LazyResidues {
    static uint64_t reduce(const Montgomery& m, WideProduct product) {
        return product.high - multiplyHigh(product.low * m.inverse, m.modulus);
    }
    static uint64_t increment(const Montgomery& m, uint64_t c) { return m.modulus + c; }
    static uint64_t step(const Montgomery& m, uint64_t y, uint64_t increment) {
        return reduce(m, multiplyWide(y, y)) + increment;
    }
    static uint64_t timesDifference(const Montgomery& m, uint64_t product, uint64_t x, uint64_t y) {
        return reduce(m, multiplyWide(product, difference(m, x, y))) + m.modulus;
    }
    static uint64_t difference(const Montgomery& m, uint64_t x, uint64_t y) { return x + 3 * m.modulus - y; }
};

// findFactorRho with residues kept exact, in [0, n): any odd n of its range.
uint64_t findFactorRhoExact(uint64_t n);

// findFactorRho with residues in [0, 3n): n below kRhoLazyLimit (checked).
uint64_t findFactorRhoLazy(uint64_t n);

}  // namespace tul::detail
