// Plain arithmetic on two-word values (u128): bit counts, the gcd, roots and
// the 256-bit product that the two-word Montgomery form rests on. Only where
// the compiler has a 128-bit integer (TUL_U128); elsewhere the engine stops
// at 64 bits.
#pragma once

#include <cstdint>

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"

#if defined(__SIZEOF_INT128__)
#define TUL_U128 1
#else
#define TUL_U128 0
#endif

#if TUL_U128

namespace tul {

inline uint64_t lowWord(u128 x) { return static_cast<uint64_t>(x); }
inline uint64_t highWord(u128 x) { return static_cast<uint64_t>(x >> 64); }
inline u128 fromWords(uint64_t high, uint64_t low) { return (static_cast<u128>(high) << 64) | low; }

// Both take a nonzero argument.
inline int countTrailingZeros(u128 x) {
    return lowWord(x) != 0 ? countTrailingZeros(lowWord(x)) : 64 + countTrailingZeros(highWord(x));
}
inline int countLeadingZeros(u128 x) {
    return highWord(x) != 0 ? countLeadingZeros(highWord(x)) : 64 + countLeadingZeros(lowWord(x));
}
inline int bitLength(u128 x) { return x == 0 ? 0 : 128 - countLeadingZeros(x); }

// Stein's binary gcd, in one word as soon as both values fit one.
inline u128 gcdU128(u128 a, u128 b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = countTrailingZeros(a | b);
    a >>= countTrailingZeros(a);
    do {
        b >>= countTrailingZeros(b);
        if (a > b) {
            const u128 t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

// The inverse of an odd value modulo 2^128 by Newton's iteration, each step
// doubling the correct bits.
constexpr u128 inverseModU128(u128 odd) {
    u128 x = (3 * odd) ^ 2;  // correct to 5 bits
    for (int bits = 5; bits < 128; bits *= 2) x *= 2 - odd * x;
    return x;
}

// x with a * x = 1 mod n, for odd n > 1 and 0 < a < n; 0 when gcd(a, n) > 1.
// The binary extended Euclidean algorithm, as inverseModOdd does it in one
// word, with branches: it runs once a batch of curves, not in a loop.
inline u128 inverseModOddU128(u128 a, u128 n) {
    const u128 halfOfNPlusOne = (n >> 1) + 1;
    // Invariants: a * x1 = u and a * x2 = v (mod n); v stays odd.
    u128 u = a;
    u128 v = n;
    u128 x1 = 1;
    u128 x2 = 0;
    while (u != 0) {
        if (u & 1) {
            if (u < v) {
                const u128 t = u;
                u = v;
                v = t;
                const u128 x = x1;
                x1 = x2;
                x2 = x;
            }
            u -= v;
            x1 = x1 < x2 ? x1 - x2 + n : x1 - x2;
        }
        u >>= 1;
        x1 = (x1 >> 1) + ((x1 & 1) != 0 ? halfOfNPlusOne : 0);
    }
    return v == 1 ? x2 : 0;  // v is gcd(a, n)
}

// The 256-bit product of two values as two halves.
struct ProductU256 {
    u128 low;
    u128 high;
};

inline ProductU256 multiplyU256(u128 a, u128 b) {
    const u128 lowLow = static_cast<u128>(lowWord(a)) * lowWord(b);
    const u128 lowHigh = static_cast<u128>(lowWord(a)) * highWord(b);
    const u128 highLow = static_cast<u128>(highWord(a)) * lowWord(b);
    const u128 highHigh = static_cast<u128>(highWord(a)) * highWord(b);
    // Each term below 2^64, so the middle sum fits three words' worth in 128 bits.
    const u128 middle = static_cast<u128>(highWord(lowLow)) + lowWord(lowHigh) + lowWord(highLow);
    return {fromWords(lowWord(middle), lowWord(lowLow)),
            highHigh + highWord(lowHigh) + highWord(highLow) + highWord(middle)};
}

inline u128 multiplyHighU128(u128 a, u128 b) { return multiplyU256(a, b).high; }

// The largest r with r^k <= n, for k >= 2, by Newton's step in integers from
// a power of two at or above the root: the steps fall until they reach the
// floor. r^(k-1) never overflows, as r stays below 2^(128/k + 1).
inline u128 integerRootU128(u128 n, int k) {
    if (n < 2) return n;
    const int bits = bitLength(n);
    u128 r = u128{1} << ((bits + k - 1) / k);
    for (;;) {
        u128 power = 1;
        for (int i = 1; i < k; ++i) power *= r;
        const u128 next = (static_cast<u128>(k - 1) * r + n / power) / static_cast<u128>(k);
        if (next >= r) return r;
        r = next;
    }
}

}  // namespace tul

#endif
