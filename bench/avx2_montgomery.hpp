// Modular products in four 64-bit AVX2 lanes, one modulus a lane, for
// measuring what a CPU with AVX2 but no AVX-512 IFMA could give ECM:
// Montgomery products in two 32-bit halves (any odd n below 2^64) and in two
// 31-bit limbs (n < 2^62), and a plain product in doubles with FMA
// (n < 2^50). Measured, they do not pay for n of 51 bits and more, so they
// are the bench tool's only (docs/performance.md, "AVX2 alone"). The code is
// compiled for AVX2 and FMA alone (TUL_AVX2_TARGET_BEGIN); call it only where
// cpuHasAvx2().
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/cpu/vector_target.hpp"

// The same builds as the IFMA lanes (vector_target.hpp): g++ and clang++ on
// x86-64, not Windows.
#if TUL_VECTOR_LANES
#include <cpuid.h>
#include <immintrin.h>

#if defined(__clang__)
#define TUL_AVX2_TARGET_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
#define TUL_AVX2_TARGET_END _Pragma("clang attribute pop")
#else
#define TUL_AVX2_TARGET_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,fma\")")
#define TUL_AVX2_TARGET_END _Pragma("GCC pop_options")
#endif

namespace tul::avx2 {

// AVX2 and FMA by CPUID, and the YMM state saved by the OS by XGETBV (XCR0,
// spelled as bytes as in factor/cpu/cpu_features.cpp).
inline bool cpuHasAvx2() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
    constexpr unsigned kFma = 1u << 12;
    constexpr unsigned kOsxsave = 1u << 27;
    constexpr unsigned kAvx = 1u << 28;
    if ((ecx & (kFma | kOsxsave | kAvx)) != (kFma | kOsxsave | kAvx)) return false;
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
    constexpr uint32_t kYmmState = 0x2 | 0x4;  // SSE and the upper halves of YMM
    if ((low & kYmmState) != kYmmState) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    constexpr unsigned kAvx2 = 1u << 5;
    return (ebx & kAvx2) != 0;
}

constexpr int kLanes = 4;
using Plain = std::array<uint64_t, kLanes>;

}  // namespace tul::avx2

TUL_AVX2_TARGET_BEGIN
namespace tul::avx2 {

// ---- Two 31-bit limbs, R = 2^62 ----
// vpmuludq multiplies the low 32 bits of each lane into 64, and AVX2 has
// nothing wider. Limbs of 31 bits leave room: four of their products and a
// carry sum below 2^64 with no carry tests. So n < 2^62; for n < 2^60 factors
// below 2n give a product below 2n again (4n^2 < n 2^62), and no final
// subtraction is needed.
constexpr uint64_t kLimbMask = (uint64_t{1} << 31) - 1;
constexpr uint64_t kReducedLimit = uint64_t{1} << 62;  // Reduced: a, b below n give below n
constexpr uint64_t kLazyLimit = uint64_t{1} << 60;     // Lazy: a, b below 2n give below 2n
enum class Range { Reduced, Lazy };

struct Limbs {
    __m256i low;   // below 2^31
    __m256i high;  // below 2^31
};

struct LimbModulus {
    Limbs n;
    __m256i value;           // n whole, for the final subtraction
    __m256i negatedInverse;  // -n^-1 mod 2^31
};

inline __m256i load(const Plain& x) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.data())); }
inline Plain store(__m256i x) {
    Plain plain;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(plain.data()), x);
    return plain;
}

inline Limbs limbsOf(__m256i x) {
    return {_mm256_and_si256(x, _mm256_set1_epi64x(kLimbMask)), _mm256_srli_epi64(x, 31)};
}
inline __m256i wholeOf(const Limbs& x) { return _mm256_or_si256(x.low, _mm256_slli_epi64(x.high, 31)); }

// Odd moduli below 2^62, one a lane.
inline LimbModulus makeLimbModulus(const Plain& n) {
    Plain negatedInverse;
    for (int k = 0; k < kLanes; ++k) negatedInverse[k] = (0 - inverseModWord(n[k])) & kLimbMask;
    return {limbsOf(load(n)), load(n), load(negatedInverse)};
}

// a b / 2^62 mod n in each lane: Reduced takes a and b below n < 2^62 and
// gives below n; Lazy takes them below 2n, n < 2^60, and gives below 2n.
// Ten vpmuludq: four for a b, and for each of the two quotient digits one to
// make it and two for its multiple of n. The column sums: column 0 is below
// 2^63 and divisible by 2^31; column 1 is four products below 2^62 and a carry
// below 2^32, below 2^64; column 2 two products and a carry below 2^33. A
// quotient digit keeps only its low 31 bits, and vpmuludq reads only the low
// 32 bits of a column, so no column is masked before its digit is made.
template <Range kRange>
[[gnu::always_inline]] inline Limbs mul(const LimbModulus& m, const Limbs& a, const Limbs& b) {
    const __m256i mask = _mm256_set1_epi64x(kLimbMask);
    const __m256i p00 = _mm256_mul_epu32(a.low, b.low);
    const __m256i q0 = _mm256_and_si256(_mm256_mul_epu32(p00, m.negatedInverse), mask);
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(a.low, b.high), _mm256_mul_epu32(a.high, b.low));
    const __m256i p11 = _mm256_mul_epu32(a.high, b.high);
    const __m256i carry0 = _mm256_srli_epi64(_mm256_add_epi64(p00, _mm256_mul_epu32(q0, m.n.low)), 31);
    __m256i c1 = _mm256_add_epi64(_mm256_add_epi64(cross, _mm256_mul_epu32(q0, m.n.high)), carry0);
    const __m256i q1 = _mm256_and_si256(_mm256_mul_epu32(c1, m.negatedInverse), mask);
    c1 = _mm256_srli_epi64(_mm256_add_epi64(c1, _mm256_mul_epu32(q1, m.n.low)), 31);
    __m256i r = _mm256_add_epi64(_mm256_add_epi64(p11, _mm256_mul_epu32(q1, m.n.high)), c1);
    if constexpr (kRange == Range::Reduced) {
        // r is below 2n < 2^63, so the signed compare is exact.
        r = _mm256_sub_epi64(r, _mm256_andnot_si256(_mm256_cmpgt_epi64(m.value, r), m.value));
    }
    return limbsOf(r);
}

// ---- Two 32-bit halves, R = 2^64, any odd n below 2^64 ----
// With full 32-bit halves a product takes all 64 bits of a lane, so no two
// products can be summed: each is split into its halves first, and the
// columns are summed as two accumulators, one of low halves and one of high
// halves. Still ten vpmuludq, but about forty other operations.
constexpr uint64_t kHalfMask = (uint64_t{1} << 32) - 1;

struct Halves {
    __m256i low;   // below 2^32
    __m256i high;  // below 2^32
};

struct HalfModulus {
    Halves n;
    __m256i negatedInverse;  // -n^-1 mod 2^32
};

// The low and the high half of each lane, and a lane's sum.
[[gnu::always_inline]] inline __m256i lo(__m256i x) { return _mm256_and_si256(x, _mm256_set1_epi64x(kHalfMask)); }
[[gnu::always_inline]] inline __m256i hi(__m256i x) { return _mm256_srli_epi64(x, 32); }
[[gnu::always_inline]] inline __m256i add(__m256i x, __m256i y) { return _mm256_add_epi64(x, y); }

inline Halves halvesOf(__m256i x) { return {lo(x), hi(x)}; }
inline __m256i wholeOf(const Halves& x) { return _mm256_or_si256(x.low, _mm256_slli_epi64(x.high, 32)); }

// Odd moduli, one a lane.
inline HalfModulus makeHalfModulus(const Plain& n) {
    Plain negatedInverse;
    for (int k = 0; k < kLanes; ++k) negatedInverse[k] = (0 - inverseModWord(n[k])) & kHalfMask;
    return {halvesOf(load(n)), load(negatedInverse)};
}

// a b / 2^64 mod n in each lane, below n, for a and b below n. Column 0 plus
// q0 n0 is a multiple of 2^32, so its carry is hi(p00) plus the carry of
// lo(p00) + q0 n0 (a 32-bit value and a product fit 64 bits); column 1 the
// same with q1 n0; the result r = (a b + q n) / 2^64 is below 2n, which may
// pass 2^64, so it stays in two words (the high one up to 34 bits) until n
// is subtracted. A quotient digit is used only by vpmuludq, which reads its
// low 32 bits, so it is never masked.
[[gnu::always_inline]] inline Halves mul(const HalfModulus& m, const Halves& a, const Halves& b) {
    const __m256i p00 = _mm256_mul_epu32(a.low, b.low);
    const __m256i q0 = _mm256_mul_epu32(p00, m.negatedInverse);
    const __m256i p01 = _mm256_mul_epu32(a.low, b.high);
    const __m256i p10 = _mm256_mul_epu32(a.high, b.low);
    const __m256i p11 = _mm256_mul_epu32(a.high, b.high);
    const __m256i m01 = _mm256_mul_epu32(q0, m.n.high);
    const __m256i carry0 = add(hi(p00), hi(add(_mm256_mul_epu32(q0, m.n.low), lo(p00))));  // below 2^33
    // Column 1: the low halves with carry0 (below 2^35), which q1 is made
    // from, and the high halves (below 3 2^32), which only the carry needs.
    const __m256i low1 = add(add(lo(p01), lo(p10)), add(lo(m01), carry0));
    const __m256i high1 = add(add(hi(p01), hi(p10)), hi(m01));
    const __m256i q1 = _mm256_mul_epu32(low1, m.negatedInverse);
    const __m256i m10 = _mm256_mul_epu32(q1, m.n.low);
    const __m256i m11 = _mm256_mul_epu32(q1, m.n.high);
    // low1 + lo(m10) is a multiple of 2^32, and below 2^36.
    const __m256i carry1 = add(add(high1, hi(m10)), hi(add(low1, lo(m10))));  // below 2^35
    const __m256i sum2 = add(add(lo(p11), lo(m11)), carry1);                  // below 2^36
    const __m256i r0 = lo(sum2);
    const __m256i r1 = add(add(hi(p11), hi(m11)), hi(sum2));  // below 2^34
    // r - n, two words: the low word's borrow is its sign bit, and the high
    // word is negative exactly where r < n (all of it below 2^35, so the
    // signed compare is exact).
    const __m256i d0 = _mm256_sub_epi64(r0, m.n.low);
    const __m256i d1 = _mm256_sub_epi64(_mm256_sub_epi64(r1, m.n.high), _mm256_srli_epi64(d0, 63));
    const __m256i below = _mm256_cmpgt_epi64(_mm256_setzero_si256(), d1);
    return {_mm256_blendv_epi8(lo(d0), r0, below), _mm256_blendv_epi8(d1, r1, below)};
}

// ---- Doubles with FMA, n < 2^50 ----
// a b is hi + lo exactly (lo by FMA), q = round(hi / n), and hi - q n + lo is
// exact too: for a, b below n < 2^50 the computed hi / n is within 3/8 of
// a b / n, so q is within 7/8 of it and a b - q n lies in (-n, n), a value
// that a double holds, as it does q n - hi (lo is below 2^47). One n added
// back where that is negative puts it in [0, n). No Montgomery form: the
// residues are the plain values.
constexpr uint64_t kDoubleLimit = uint64_t{1} << 50;
enum class Sign { Unsigned, Signed };

// A register of four doubles, in a struct so that arrays of it keep the
// vector's alignment (std::array<__m256d> drops the attribute, with a warning).
struct Doubles {
    __m256d value;
};

struct DoubleModulus {
    __m256d n;
    __m256d inverse;  // 1 / n, rounded
};

inline DoubleModulus makeDoubleModulus(const Plain& n) {
    alignas(32) std::array<double, kLanes> value;
    alignas(32) std::array<double, kLanes> inverse;
    for (int k = 0; k < kLanes; ++k) {
        value[k] = static_cast<double>(n[k]);
        inverse[k] = 1.0 / value[k];
    }
    return {_mm256_load_pd(value.data()), _mm256_load_pd(inverse.data())};
}

// a b mod n in each lane. Unsigned takes and gives [0, n). Signed takes and
// gives (-n, n) and adds nothing back: |a b - q n| stays below 7/8 n, so the
// representation closes without the correction (the sign of a difference a -
// b then costs no reduction either; a sum does).
template <Sign kSign>
[[gnu::always_inline]] inline Doubles mulDouble(const DoubleModulus& m, Doubles a, Doubles b) {
    const __m256d hi = _mm256_mul_pd(a.value, b.value);
    const __m256d lo = _mm256_fmsub_pd(a.value, b.value, hi);
    const __m256d q = _mm256_round_pd(_mm256_mul_pd(hi, m.inverse), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_add_pd(_mm256_fnmadd_pd(q, m.n, hi), lo);
    if constexpr (kSign == Sign::Signed) {
        return {r};
    } else {
        // Both sums above are of exact integers, and a b >= +0, so r is never
        // -0: its sign bit says negative.
        return {_mm256_add_pd(r, _mm256_blendv_pd(_mm256_setzero_pd(), m.n, r))};
    }
}

// Signed values, as two's complement, to doubles and back.
inline Doubles doublesOf(const Plain& x) {
    alignas(32) std::array<double, kLanes> d;
    for (int k = 0; k < kLanes; ++k) d[k] = static_cast<double>(static_cast<int64_t>(x[k]));
    return {_mm256_load_pd(d.data())};
}
inline Plain integersOf(Doubles x) {
    alignas(32) std::array<double, kLanes> d;
    _mm256_store_pd(d.data(), x.value);
    Plain integers;
    for (int k = 0; k < kLanes; ++k) integers[k] = static_cast<uint64_t>(static_cast<int64_t>(d[k]));
    return integers;
}

}  // namespace tul::avx2
TUL_AVX2_TARGET_END
#endif
