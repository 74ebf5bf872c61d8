// Montgomery arithmetic modulo an odd two-word number, R = 2^128: the form in
// which the two-word primality test and factor searches multiply.
#pragma once

#include "factor/arith/u128.hpp"
#include "factor/precondition.hpp"

#if TUL_U128

namespace tul {

struct MontgomeryU128 {
    u128 modulus;  // odd
    u128 inverse;  // modulus^-1 mod 2^128
    u128 one;      // 2^128 mod modulus: the form of 1
};

inline MontgomeryU128 makeMontgomeryU128(u128 oddModulus) {
    return {oddModulus, inverseModU128(oddModulus), (0 - oddModulus) % oddModulus};
}

// a * b / 2^128 mod modulus, for a * b below modulus * 2^128 (both below the
// modulus will do). The low half less the correction's low half is 0, so
// the high halves alone give the result, in (-modulus, modulus).
inline u128 montMul(const MontgomeryU128& m, u128 a, u128 b) {
    const ProductU256 product = multiplyU256(a, b);
    TUL_PRECONDITION(product.high < m.modulus);
    const u128 correction = multiplyHighU128(product.low * m.inverse, m.modulus);
    const u128 difference = product.high - correction;
    return product.high < correction ? difference + m.modulus : difference;
}

// a - (modulus - b), with the modulus added back on a borrow: no carry out of
// 128 bits for any modulus.
inline u128 montAdd(const MontgomeryU128& m, u128 a, u128 b) {
    const u128 complement = m.modulus - b;
    return a < complement ? a - complement + m.modulus : a - complement;
}

inline u128 montSub(const MontgomeryU128& m, u128 a, u128 b) { return a < b ? a - b + m.modulus : a - b; }

// 2^256 mod modulus, which takes a residue into the form: eight doublings of
// one give the form of 2^8, four squarings that of 2^128.
inline u128 montRSquared(const MontgomeryU128& m) {
    u128 x = m.one;
    for (int i = 0; i < 8; ++i) x = montAdd(m, x, x);
    for (int i = 0; i < 4; ++i) x = montMul(m, x, x);
    return x;
}

inline u128 toMontgomery(const MontgomeryU128& m, u128 residue) {
    return montMul(m, residue % m.modulus, montRSquared(m));
}

inline u128 fromMontgomery(const MontgomeryU128& m, u128 x) { return montMul(m, x, 1); }

// The form of a small integer, by doubling and adding one bit by bit.
inline u128 montFromInteger(const MontgomeryU128& m, uint64_t value) {
    u128 x = 0;
    for (int bit = 63 - countLeadingZeros(value | 1); bit >= 0; --bit) {
        x = montAdd(m, x, x);
        if ((value >> bit) & 1) x = montAdd(m, x, m.one);
    }
    return x;
}

}  // namespace tul

#endif
