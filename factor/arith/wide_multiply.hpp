// The one place where two 64-bit words are multiplied into 128 bits, so a new
// compiler or target needs changes here only.
#pragma once

#include <cstdint>

#if !defined(__SIZEOF_INT128__) && defined(_MSC_VER) && (defined(_M_X64) || defined(_M_ARM64))
#include <intrin.h>
#endif

namespace tul {

struct WideProduct {
    uint64_t low;
    uint64_t high;
};

#if defined(__SIZEOF_INT128__)

__extension__ typedef unsigned __int128 u128;

inline WideProduct multiplyWide(uint64_t a, uint64_t b) {
    const u128 p = static_cast<u128>(a) * b;
    return {static_cast<uint64_t>(p), static_cast<uint64_t>(p >> 64)};
}

inline uint64_t multiplyHigh(uint64_t a, uint64_t b) { return static_cast<uint64_t>((static_cast<u128>(a) * b) >> 64); }

#elif defined(_MSC_VER) && defined(_M_X64)

inline WideProduct multiplyWide(uint64_t a, uint64_t b) {
    WideProduct p;
    p.low = _umul128(a, b, &p.high);
    return p;
}

inline uint64_t multiplyHigh(uint64_t a, uint64_t b) { return __umulh(a, b); }

#elif defined(_MSC_VER) && defined(_M_ARM64)

// The low word is the plain product; the compiler pairs the two into mul and umulh.
inline WideProduct multiplyWide(uint64_t a, uint64_t b) { return {a * b, __umulh(a, b)}; }

inline uint64_t multiplyHigh(uint64_t a, uint64_t b) { return __umulh(a, b); }

#else

// Four 32 x 32 -> 64 bit products. The middle sum is below 3 * 2^32, so it
// cannot overflow, and its high part is the carry into the high word.
inline WideProduct multiplyWide(uint64_t a, uint64_t b) {
    constexpr uint64_t kLowHalf = 0xffffffffu;
    const uint64_t lowLow = (a & kLowHalf) * (b & kLowHalf);
    const uint64_t lowHigh = (a & kLowHalf) * (b >> 32);
    const uint64_t highLow = (a >> 32) * (b & kLowHalf);
    const uint64_t highHigh = (a >> 32) * (b >> 32);
    const uint64_t middle = (lowLow >> 32) + (lowHigh & kLowHalf) + (highLow & kLowHalf);
    return {(middle << 32) | (lowLow & kLowHalf), highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32)};
}

inline uint64_t multiplyHigh(uint64_t a, uint64_t b) { return multiplyWide(a, b).high; }

#endif

}  // namespace tul
