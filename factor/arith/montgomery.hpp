// Montgomery arithmetic modulo an odd 64-bit number, the form in which the
// primality test and the factor searches do all their multiplying.
#pragma once

#include <cstdint>

#include "factor/arith/bits.hpp"
#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/precondition.hpp"

namespace tul {

struct Montgomery {
    uint64_t modulus;  // odd
    uint64_t inverse;  // modulus^-1 mod 2^64
    uint64_t one;      // 2^64 mod modulus: the Montgomery form of 1
};

inline Montgomery makeMontgomery(uint64_t oddModulus) {
    return {oddModulus, inverseModWord(oddModulus), (0 - oddModulus) % oddModulus};
}

// a * b / 2^64 mod modulus, for a * b below modulus * 2^64: a and b below the
// modulus, or one of them unreduced below twice a modulus under 2^63, or both
// below twice a modulus under 2^62. Then the high word minus the correction
// lies in (-modulus, modulus).
inline uint64_t montMul(const Montgomery& m, uint64_t a, uint64_t b) {
    const WideProduct product = multiplyWide(a, b);
    TUL_PRECONDITION(product.high < m.modulus);
    const uint64_t correction = multiplyHigh(product.low * m.inverse, m.modulus);
    // Written as a mask so that it compiles without a branch.
    const uint64_t borrow = 0 - static_cast<uint64_t>(product.high < correction);
    return product.high - correction + (m.modulus & borrow);
}

// a - (modulus - b), with modulus added back on a borrow: unlike a + b, this
// cannot overflow for any modulus, so there is no carry to test.
inline uint64_t montAdd(const Montgomery& m, uint64_t a, uint64_t b) {
    const uint64_t complement = m.modulus - b;
    const uint64_t borrow = 0 - static_cast<uint64_t>(a < complement);
    return a - complement + (m.modulus & borrow);
}

inline uint64_t montSub(const Montgomery& m, uint64_t a, uint64_t b) {
    const uint64_t borrow = 0 - static_cast<uint64_t>(a < b);
    return a - b + (m.modulus & borrow);
}

// 2^128 mod modulus, the factor that takes a residue into Montgomery form:
// eight doublings of one give the form of 2^8, three squarings that of 2^64.
inline uint64_t montRSquared(const Montgomery& m) {
    uint64_t x = m.one;
    for (int i = 0; i < 8; ++i) x = montAdd(m, x, x);
    for (int i = 0; i < 3; ++i) x = montMul(m, x, x);
    return x;
}

inline uint64_t toMontgomery(const Montgomery& m, uint64_t residue) {
    return montMul(m, residue % m.modulus, montRSquared(m));
}

// The Montgomery form of an integer, by doubling and adding one bit by bit:
// for the formulas' constants, a few bits long, cheaper than toMontgomery.
inline uint64_t montFromInteger(const Montgomery& m, uint64_t value) {
    uint64_t x = 0;
    for (int bit = 63 - countLeadingZeros(value | 1); bit >= 0; --bit) {
        x = montAdd(m, x, x);
        if ((value >> bit) & 1) x = montAdd(m, x, m.one);
    }
    return x;
}

}  // namespace tul
