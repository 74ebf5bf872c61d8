// Montgomery arithmetic modulo an odd number below 2^32, with R = 2^32: every
// product fits a 64-bit word, so small values never need the 128-bit multiply.
#pragma once

#include <cstdint>

#include "factor/arith/inverse_mod_word.hpp"

namespace tul {

struct Montgomery32 {
    uint32_t modulus;  // odd
    uint32_t inverse;  // modulus^-1 mod 2^32
    uint32_t one;      // 2^32 mod modulus: the Montgomery form of 1
};

inline Montgomery32 makeMontgomery32(uint32_t oddModulus) {
    return {oddModulus, inverseModWord(oddModulus), static_cast<uint32_t>((0 - oddModulus) % oddModulus)};
}

// a * b / 2^32 mod modulus, for a, b below the modulus. The low words of the
// product and of the correction agree, so only the high words are subtracted,
// which lies in (-modulus, modulus) for any modulus below 2^32.
inline uint32_t montMul32(const Montgomery32& m, uint32_t a, uint32_t b) {
    const uint64_t product = uint64_t{a} * b;
    const uint32_t quotient = static_cast<uint32_t>(product) * m.inverse;  // mod 2^32
    const uint64_t correction = uint64_t{quotient} * m.modulus;
    const uint32_t high = static_cast<uint32_t>(product >> 32);
    const uint32_t correctionHigh = static_cast<uint32_t>(correction >> 32);
    const uint32_t borrow = 0 - static_cast<uint32_t>(high < correctionHigh);
    return high - correctionHigh + (m.modulus & borrow);
}

inline uint32_t toMontgomery32(const Montgomery32& m, uint32_t residue) {
    return static_cast<uint32_t>((uint64_t{residue} << 32) % m.modulus);
}

}  // namespace tul
