// The inverse of an odd number modulo 2^w, w the width of its word, by
// Newton's iteration: Montgomery reduction and the trial division by a
// multiply both rest on it.
#pragma once

#include <limits>

namespace tul {

template <typename Word>
constexpr Word inverseModWord(Word odd) {
    Word x = (3 * odd) ^ 2;                                                                    // correct to 5 bits
    for (int bits = 5; bits < std::numeric_limits<Word>::digits; bits *= 2) x *= 2 - odd * x;  // doubles the bits
    return x;
}

}  // namespace tul
