// The part of isPrime before its two ladders, shared with the test of many
// values at once on the vector lanes (primality_avx512.cpp), so that both
// decide the same values the same way.
#pragma once

#include <cstdint>

namespace tul::detail {

struct PrimalityScreen {
    uint64_t lucasParameter;  // P for the ladders, or 0 when the screen decided
    bool prime;               // the answer when lucasParameter is 0
};

// Decides n below 121, the multiples of 2, 3, 5 and 7 and the n that share a
// factor with some P^2 - 4 or are squares; for the rest, the first P >= 3 with
// (P^2 - 4 / n) = -1. Such an n is odd and n + 1 does not wrap.
PrimalityScreen screenForPrimality(uint64_t n);

}  // namespace tul::detail
