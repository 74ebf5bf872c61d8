// The greatest common divisor of two words, by Stein's binary method: no
// division, which the factor searches call once a batch.
#pragma once

#include <cstdint>

#include "factor/arith/bits.hpp"

namespace tul {

inline uint64_t gcd64(uint64_t a, uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = countTrailingZeros(a | b);
    a >>= countTrailingZeros(a);
    do {
        b >>= countTrailingZeros(b);
        if (a > b) {
            const uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

}  // namespace tul
