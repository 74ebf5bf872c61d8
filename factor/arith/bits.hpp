// Counting a word's leading and trailing zero bits, the one place the engine
// does it, so that the compilers' hint for a nonzero argument is given once.
#pragma once

#include <bit>
#include <cstdint>

namespace tul {

// Both take a nonzero argument. Telling g++ and clang so lets them drop the
// test for zero that std::countr_zero and std::countl_zero carry.
inline int countTrailingZeros(uint64_t x) {
#if defined(__GNUC__)
    if (x == 0) __builtin_unreachable();
#endif
    return std::countr_zero(x);
}

inline int countLeadingZeros(uint64_t x) {
#if defined(__GNUC__)
    if (x == 0) __builtin_unreachable();
#endif
    return std::countl_zero(x);
}

}  // namespace tul
