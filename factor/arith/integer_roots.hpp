// Exact integer square and cube roots, for spotting perfect powers.
#pragma once

#include <cmath>
#include <cstdint>

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"

namespace tul {

// The largest r with r * r <= n, for n below 2^53: there the double holds n
// exactly and its root is off by one at most.
inline uint64_t integerSquareRootBelow2To53(uint64_t n) {
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// The largest r with r * r <= n, for any n. From 2^53 on the double's root is
// off by a few units at most, but may round up to 2^32, whose square wraps: it
// is capped first, and (r + 1)^2 <= n is tested as n - r^2 > 2r, which cannot
// wrap.
inline uint64_t integerSquareRoot(uint64_t n) {
    if (n >> 53 == 0) return integerSquareRootBelow2To53(n);
    constexpr uint64_t kLargestRoot = 0xFFFFFFFFu;
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r > kLargestRoot) r = kLargestRoot;
    while (r * r > n) --r;
    while (n - r * r > 2 * r) ++r;
    return r;
}

// The largest r with r^3 <= n, by Newton's step in integers from a power of
// two at or above the root: the steps fall until they reach the floor. It
// asks nothing of the maths library, which a run would otherwise have to load.
inline uint64_t integerCubeRoot(uint64_t n) {
    if (n < 8) return n == 0 ? 0 : 1;
    const int bits = 64 - countLeadingZeros(n);
    uint64_t r = uint64_t{1} << ((bits + 2) / 3);
    for (;;) {
        const uint64_t next = (2 * r + n / (r * r)) / 3;
        if (next >= r) return r;
        r = next;
    }
}

}  // namespace tul
