// Montgomery arithmetic in eight 64-bit lanes, one odd modulus below 2^64 per
// lane, with AVX-512 IFMA. A residue has two 52-bit limbs, x = low + high 2^52,
// and R = 2^104: far above any modulus, so products of factors well past n
// still land below 2n, and sums and differences need no reduction at all.
// Include this only between TUL_VECTOR_TARGET_BEGIN and _END
// (vector_target.hpp), and call it only where cpuHasVectorLanes().
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/montgomery.hpp"
#include "factor/arith/wide_multiply.hpp"

namespace tul::vec {

constexpr int kLanes = 8;
using Plain = std::array<uint64_t, kLanes>;

constexpr uint64_t kLimbMask = (uint64_t{1} << 52) - 1;
// Any two factors below 2^14 n give a product below 2n: their product is below
// 2^28 n^2, which is below n 2^104 for every n below 2^64. Their high limbs
// are then below 2^26, so the product of the two high limbs has no bits from
// 2^52 on, and the product skips that part.
constexpr int kFactorBoundShift = 14;
// What sub adds so that a difference stays positive: 16 n, so any subtrahend
// below 16 n is allowed.
constexpr int kDifferenceOffsetShift = 4;

struct Residues {
    __m512i low;
    __m512i high;
};

struct Modulus {
    Residues n;
    __m512i negatedInverse;  // -n^-1 mod 2^52
    Residues offset;         // 16 n
    Residues rSquared;       // 2^208 mod n
    Residues one;            // 2^104 mod n, the form of 1
    Residues factorBound;    // 2^14 n
    Plain value;
};

// Two limbs from values below 2^104, lane by lane.
inline Residues fromWide(const std::array<u128, kLanes>& values) {
    alignas(64) std::array<uint64_t, kLanes> low;
    alignas(64) std::array<uint64_t, kLanes> high;
    for (int k = 0; k < kLanes; ++k) {
        low[k] = static_cast<uint64_t>(values[k]) & kLimbMask;
        high[k] = static_cast<uint64_t>(values[k] >> 52);
    }
    return {_mm512_load_si512(low.data()), _mm512_load_si512(high.data())};
}

// a b / 2^104 mod n in each lane, below 2n, for any two factors below
// 2^14 n (kFactorBoundShift). Both inputs must have limbs below 2^52, as
// every function here leaves them. The product is summed in columns of 52
// bits; each quotient digit q clears the column it is computed from (by
// madd52lo, from the column's low 52 bits), so that column plus q n mod 2^52
// is its own value rounded up to a multiple of 2^52: the carry is that
// multiple, and the products that would make it are skipped.
// A product is on the critical path of every ECM step, so the order is set by
// latency (madd52 4 cycles, any other operation 2): the column sums run in
// short parallel chains that meet a quotient digit last, the rounding up
// (2^52 - 1) is the first summand of a chain, and column 0's carry, which
// takes two operations, joins column 1 only where that is not waited on: in
// the carry out of it, and in q1 by a shift of -n^-1. (A compare for
// that carry, or min(c0, 1), which the compiler turns into one, goes through
// a mask register, and with carry0 in column 1's sum a product took 38 to 40
// cycles of latency here, against 27 in this order.)
[[gnu::always_inline]] inline Residues mul(const Modulus& m, const Residues& a, const Residues& b) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kLimbMask));
    const __m512i c0 = _mm512_madd52lo_epu64(zero, a.low, b.low);
    const __m512i q0 = _mm512_madd52lo_epu64(zero, c0, m.negatedInverse);
    const __m512i carry0 = _mm512_srli_epi64(_mm512_add_epi64(c0, mask), 52);  // c0 is below 2^52
    __m512i c1 = _mm512_madd52hi_epu64(zero, a.low, b.low);
    c1 = _mm512_madd52lo_epu64(c1, a.low, b.high);
    c1 = _mm512_madd52hi_epu64(c1, q0, m.n.low);
    __m512i c1Rest = _mm512_madd52lo_epu64(mask, a.high, b.low);
    c1Rest = _mm512_madd52lo_epu64(c1Rest, q0, m.n.high);
    // Column 1 but carry0, plus 2^52 - 1; since -(2^52 - 1) is 1 mod 2^52,
    // q1 = (c1 + 1 + carry0) (-n^-1) mod 2^52, and (1 + carry0) (-n^-1) is
    // -n^-1 shifted left by carry0.
    c1 = _mm512_add_epi64(c1, c1Rest);
    const __m512i q1 = _mm512_madd52lo_epu64(_mm512_sllv_epi64(m.negatedInverse, carry0), c1, m.negatedInverse);
    const __m512i carry1 = _mm512_srli_epi64(_mm512_add_epi64(c1, carry0), 52);
    __m512i c2 = _mm512_madd52hi_epu64(zero, a.low, b.high);
    c2 = _mm512_madd52hi_epu64(c2, a.high, b.low);
    c2 = _mm512_madd52hi_epu64(c2, q0, m.n.high);
    c2 = _mm512_add_epi64(c2, _mm512_madd52lo_epu64(zero, a.high, b.high));
    c2 = _mm512_madd52hi_epu64(c2, q1, m.n.low);
    c2 = _mm512_add_epi64(c2, _mm512_madd52lo_epu64(carry1, q1, m.n.high));
    const __m512i c3 = _mm512_madd52hi_epu64(zero, q1, m.n.high);
    return {_mm512_and_si512(c2, mask), _mm512_add_epi64(c3, _mm512_srli_epi64(c2, 52))};
}

// a + b, not reduced. The sum of two values below 2^103 has limbs below 2^52
// again after the carry.
[[gnu::always_inline]] inline Residues add(const Modulus&, const Residues& a, const Residues& b) {
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kLimbMask));
    const __m512i low = _mm512_add_epi64(a.low, b.low);
    const __m512i high = _mm512_add_epi64(_mm512_add_epi64(a.high, b.high), _mm512_srli_epi64(low, 52));
    return {_mm512_and_si512(low, mask), high};
}

// a - b + 16 n, not reduced, for b below 16 n. The low limb's borrow is -1, 0
// or 1, carried by an arithmetic shift.
[[gnu::always_inline]] inline Residues sub(const Modulus& m, const Residues& a, const Residues& b) {
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kLimbMask));
    const __m512i low = _mm512_sub_epi64(_mm512_add_epi64(a.low, m.offset.low), b.low);
    const __m512i high =
        _mm512_add_epi64(_mm512_sub_epi64(_mm512_add_epi64(a.high, m.offset.high), b.high), _mm512_srai_epi64(low, 52));
    return {_mm512_and_si512(low, mask), high};
}

// The moduli, odd and above 1, one per lane.
inline Modulus makeModulus(const Plain& n) {
    std::array<u128, kLanes> value, offset, rSquared, one, factorBound;
    alignas(64) std::array<uint64_t, kLanes> negatedInverse;
    for (int k = 0; k < kLanes; ++k) {
        value[k] = n[k];
        offset[k] = u128{n[k]} << kDifferenceOffsetShift;
        factorBound[k] = u128{n[k]} << kFactorBoundShift;
        // A lane with the modulus of the one before (one value's curves in
        // every lane) takes its constants: each costs two 128-bit divisions.
        if (k > 0 && n[k] == n[k - 1]) {
            one[k] = one[k - 1];
            rSquared[k] = rSquared[k - 1];
            negatedInverse[k] = negatedInverse[k - 1];
            continue;
        }
        const uint64_t r = static_cast<uint64_t>((u128{1} << 104) % n[k]);
        one[k] = r;
        rSquared[k] = static_cast<uint64_t>(u128{r} * r % n[k]);
        negatedInverse[k] = (0 - inverseModWord(n[k])) & kLimbMask;
    }
    return {fromWide(value),
            _mm512_load_si512(negatedInverse.data()),
            fromWide(offset),
            fromWide(rSquared),
            fromWide(one),
            fromWide(factorBound),
            n};
}

// Whether every lane of x is below the lane's bound, for the checks of debug
// builds: its limbs below 2^52, and its value below bound.
[[gnu::always_inline]] inline bool belowInEveryLane(const Residues& bound, const Residues& x) {
    const __m512i limbTop = _mm512_set1_epi64(static_cast<long long>(kLimbMask));
    const __mmask8 limbsFit = _mm512_cmple_epu64_mask(x.low, limbTop) & _mm512_cmple_epu64_mask(x.high, limbTop);
    const __mmask8 below = _mm512_cmplt_epu64_mask(x.high, bound.high) |
                           (_mm512_cmpeq_epu64_mask(x.high, bound.high) & _mm512_cmplt_epu64_mask(x.low, bound.low));
    return (limbsFit & below) == 0xff;
}
[[gnu::always_inline]] inline bool belowFactorBound(const Modulus& m, const Residues& x) {
    return belowInEveryLane(m.factorBound, x);
}
[[gnu::always_inline]] inline bool belowDifferenceOffset(const Modulus& m, const Residues& x) {
    return belowInEveryLane(m.offset, x);
}

// The form x 2^104 mod n of any 64-bit values, below 2n.
inline Residues fromPlain(const Modulus& m, const Plain& values) {
    std::array<u128, kLanes> reduced;
    // Most values are below n already: the division only where they are not.
    for (int k = 0; k < kLanes; ++k) reduced[k] = values[k] < m.value[k] ? values[k] : values[k] % m.value[k];
    return mul(m, fromWide(reduced), m.rSquared);
}

// The form of signed values, below 2n.
inline Residues fromSigned(const Modulus& m, const std::array<int64_t, kLanes>& values) {
    Plain plain;
    for (int k = 0; k < kLanes; ++k) {
        const uint64_t magnitude =
            values[k] < 0 ? 0 - static_cast<uint64_t>(values[k]) : static_cast<uint64_t>(values[k]);
        const uint64_t residue = magnitude < m.value[k] ? magnitude : magnitude % m.value[k];
        plain[k] = values[k] < 0 && residue != 0 ? m.value[k] - residue : residue;
    }
    return fromPlain(m, plain);
}

// One register's state of the inversion: v and u, x2 and x1 the
// coefficients that give v and u from a.
struct InverseLanes {
    __m512i n;
    __m512i halfOfNPlusOne;
    __m512i u;
    __m512i v;
    __m512i x1;
    __m512i x2;
};

// Each lane's a^-1 mod n for 0 <= a < n, or 0 where gcd(a, n) > 1, for
// kParts registers of lanes at once: the binary extended Euclidean algorithm
// of modular_inverse.hpp, its choices made by masks in all lanes. Each round
// halves u; after 128 rounds every u has reached 0, as u + v loses a bit a
// round. A round is a chain of dependent operations, so the registers go
// through it side by side: their rounds overlap.
template <size_t kParts>
std::array<Plain, kParts> inverses(const std::array<const Modulus*, kParts>& m, const std::array<Plain, kParts>& a) {
    const __m512i one = _mm512_set1_epi64(1);
    std::array<InverseLanes, kParts> lanes;
    for (size_t p = 0; p < kParts; ++p) {
        alignas(64) std::array<uint64_t, kLanes> in;
        alignas(64) std::array<uint64_t, kLanes> modulus;
        for (int k = 0; k < kLanes; ++k) {
            in[k] = a[p][k];
            modulus[k] = m[p]->value[k];
        }
        InverseLanes& l = lanes[p];
        l.n = _mm512_load_si512(modulus.data());
        l.halfOfNPlusOne = _mm512_add_epi64(_mm512_srli_epi64(l.n, 1), one);
        l.u = _mm512_load_si512(in.data());
        l.v = l.n;
        l.x1 = one;
        l.x2 = _mm512_setzero_si512();
    }
    for (;;) {
        __mmask8 left = 0;
        for (const InverseLanes& l : lanes) left |= _mm512_test_epi64_mask(l.u, l.u);
        if (left == 0) break;
        for (InverseLanes& l : lanes) {
            const __mmask8 odd = _mm512_test_epi64_mask(l.u, one);
            const __mmask8 exchange = odd & _mm512_cmplt_epu64_mask(l.u, l.v);
            const __m512i newU = _mm512_mask_blend_epi64(exchange, l.u, l.v);
            l.v = _mm512_mask_blend_epi64(exchange, l.v, l.u);
            const __m512i newX1 = _mm512_mask_blend_epi64(exchange, l.x1, l.x2);
            l.x2 = _mm512_mask_blend_epi64(exchange, l.x2, l.x1);
            l.u = _mm512_srli_epi64(_mm512_mask_sub_epi64(newU, odd, newU, l.v), 1);
            const __mmask8 borrow = odd & _mm512_cmplt_epu64_mask(newX1, l.x2);
            __m512i x = _mm512_mask_sub_epi64(newX1, odd, newX1, l.x2);
            x = _mm512_mask_add_epi64(x, borrow, x, l.n);
            const __mmask8 xOdd = _mm512_test_epi64_mask(x, one);
            l.x1 = _mm512_mask_add_epi64(_mm512_srli_epi64(x, 1), xOdd, _mm512_srli_epi64(x, 1), l.halfOfNPlusOne);
        }
    }
    std::array<Plain, kParts> result;
    for (size_t p = 0; p < kParts; ++p) {
        const __mmask8 coprime = _mm512_cmpeq_epu64_mask(lanes[p].v, one);
        alignas(64) std::array<uint64_t, kLanes> out;
        _mm512_store_si512(out.data(), _mm512_maskz_mov_epi64(coprime, lanes[p].x2));
        for (int k = 0; k < kLanes; ++k) result[p][k] = out[k];
    }
    return result;
}

// Each lane's residue in [0, n), out of the form. Times a plain 1 the result
// is at most n, for any input below 2^104: n itself stands for 0.
inline Plain toPlain(const Modulus& m, const Residues& x) {
    const Residues plainOne{_mm512_set1_epi64(1), _mm512_setzero_si512()};
    const Residues r = mul(m, x, plainOne);
    alignas(64) std::array<uint64_t, kLanes> low;
    alignas(64) std::array<uint64_t, kLanes> high;
    _mm512_store_si512(low.data(), r.low);
    _mm512_store_si512(high.data(), r.high);
    Plain plain;
    for (int k = 0; k < kLanes; ++k) {
        const uint64_t value = low[k] | (high[k] << 52);
        plain[k] = value >= m.value[k] ? value - m.value[k] : value;
    }
    return plain;
}

}  // namespace tul::vec
