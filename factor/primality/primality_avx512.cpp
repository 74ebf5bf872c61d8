// The strong test to base 2 and the almost extra strong Lucas test of isPrime
// (primality.cpp), the same chains of squarings, in eight lanes a register
// and several registers at once, each lane its own modulus. A lane's bits of
// d and s choose its steps by masks; a lane whose exponents are shorter than
// the longest in its group starts early in the same way isPrime's ladders
// stand still above their top bit. The screen before the ladders is
// isPrime's own, so every value gets isPrime's answer.
#include "factor/primality/primality_avx512.hpp"

#if TUL_VECTOR_LANES
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/primality/primality_screen.hpp"

TUL_VECTOR_TARGET_BEGIN
#include "factor/arith/montgomery_avx512.hpp"

namespace tul::vec {
namespace {

// Four registers: twelve independent products a step, enough to run the
// multipliers at their throughput where one register would wait on latency.
constexpr int kRegisters = 4;
constexpr int kGroupLanes = kRegisters * kLanes;

// One register's values and the state of both ladders.
struct LadderLanes {
    Modulus m;
    Residues x;     // 2^k for the bits of d taken so far
    Residues v;     // V_k
    Residues next;  // V_(k+1)
    Residues p;     // the form of P
    Residues two;
    __m512i d;  // n - 1 = 2^twosBelow d
    __m512i s;  // n + 1 = 2^twosAbove s
    __m512i twosBelow;
    __m512i twosAbove;
};

[[gnu::always_inline]] inline Residues blend(__mmask8 choose, const Residues& ifClear, const Residues& ifSet) {
    return {_mm512_mask_blend_epi64(choose, ifClear.low, ifSet.low),
            _mm512_mask_blend_epi64(choose, ifClear.high, ifSet.high)};
}

// Each lane's residue as a plain value in [0, n]: n stands for 0.
[[gnu::always_inline]] inline __m512i plainOf(const Modulus& m, const Residues& x) {
    const Residues r = mul(m, x, {_mm512_set1_epi64(1), _mm512_setzero_si512()});
    return _mm512_or_si512(r.low, _mm512_slli_epi64(r.high, 52));
}

__m512i load(const uint64_t* values) { return _mm512_loadu_si512(values); }

LadderLanes startLadders(const uint64_t* n, const uint64_t* lucasParameter) {
    Plain moduli;
    Plain parameters;
    alignas(64) std::array<uint64_t, kLanes> d, s, twosBelow, twosAbove;
    for (int k = 0; k < kLanes; ++k) {
        moduli[k] = n[k];
        parameters[k] = lucasParameter[k];
        twosBelow[k] = static_cast<uint64_t>(countTrailingZeros(n[k] - 1));
        twosAbove[k] = static_cast<uint64_t>(countTrailingZeros(n[k] + 1));
        d[k] = (n[k] - 1) >> twosBelow[k];
        s[k] = (n[k] + 1) >> twosAbove[k];
    }
    LadderLanes l;
    l.m = makeModulus(moduli);
    l.d = load(d.data());
    l.s = load(s.data());
    l.twosBelow = load(twosBelow.data());
    l.twosAbove = load(twosAbove.data());
    l.p = fromPlain(l.m, parameters);
    l.two = add(l.m, l.m.one, l.m.one);
    l.x = l.m.one;
    l.v = l.two;
    l.next = l.p;
    return l;
}

// One bit of both ladders: x squared, and doubled where d has the bit; (V_k,
// V_(k+1)) to (V_2k, V_(2k+1)) or (V_(2k+1), V_(2k+2)) by s's bit. The
// products are below 2n and the differences below 18 n, inside every bound of
// the product.
[[gnu::always_inline]] inline void climbOneBit(LadderLanes& l, __m512i bit) {
    const __mmask8 dBit = _mm512_test_epi64_mask(l.d, bit);
    const __mmask8 sBit = _mm512_test_epi64_mask(l.s, bit);
    const Residues squared = mul(l.m, l.x, l.x);
    l.x = blend(dBit, squared, add(l.m, squared, squared));
    const Residues doubled = blend(sBit, l.v, l.next);
    const Residues cross = sub(l.m, mul(l.m, l.v, l.next), l.p);
    const Residues square = sub(l.m, mul(l.m, doubled, doubled), l.two);
    l.v = blend(sBit, square, cross);
    l.next = blend(sBit, cross, square);
}

// The ends of both tests, as isPrime's: 2^d is 1 or -1, or becomes -1 by one
// of the next twosBelow - 1 squarings; V_s is 2 or -2, or V_(2^t s) is 0 for
// some t < twosAbove - 1. Once 2^(2^i d) is 1 it stays 1, never -1, so looking
// only for -1 gives isPrime's early "composite" the same answer.
__mmask8 passesBothTests(LadderLanes& l) {
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i two = _mm512_set1_epi64(2);
    const __m512i n = load(l.m.value.data());
    const __m512i minusOne = _mm512_sub_epi64(n, one);
    const __m512i minusTwo = _mm512_sub_epi64(n, two);
    __m512i plain = plainOf(l.m, l.x);
    __mmask8 strong = _mm512_cmpeq_epu64_mask(plain, one) | _mm512_cmpeq_epu64_mask(plain, minusOne);
    __m512i steps = _mm512_sub_epi64(l.twosBelow, one);  // the squarings left a lane
    while (_mm512_cmpgt_epi64_mask(steps, _mm512_setzero_si512()) & ~strong) {
        const __mmask8 live = _mm512_cmpgt_epi64_mask(steps, _mm512_setzero_si512());
        l.x = mul(l.m, l.x, l.x);
        strong |= live & _mm512_cmpeq_epu64_mask(plainOf(l.m, l.x), minusOne);
        steps = _mm512_sub_epi64(steps, one);
    }
    plain = plainOf(l.m, l.v);
    __mmask8 lucas = _mm512_cmpeq_epu64_mask(plain, two) | _mm512_cmpeq_epu64_mask(plain, minusTwo);
    steps = _mm512_sub_epi64(l.twosAbove, one);  // the values of t a lane
    while (_mm512_cmpgt_epi64_mask(steps, _mm512_setzero_si512()) & ~lucas & strong) {
        const __mmask8 live = _mm512_cmpgt_epi64_mask(steps, _mm512_setzero_si512());
        plain = plainOf(l.m, l.v);
        lucas |= live & (_mm512_cmpeq_epu64_mask(plain, _mm512_setzero_si512()) | _mm512_cmpeq_epu64_mask(plain, n));
        l.v = sub(l.m, mul(l.m, l.v, l.v), l.two);
        steps = _mm512_sub_epi64(steps, one);
    }
    return strong & lucas;
}

// The ladders of kGroupLanes values side by side; writes each lane's answer.
void testGroup(const uint64_t* n, const uint64_t* lucasParameter, bool* prime) {
    std::array<LadderLanes, kRegisters> lanes;
    uint64_t exponents = 0;
    for (size_t r = 0; r < lanes.size(); ++r) {
        const size_t first = r * kLanes;
        lanes[r] = startLadders(n + first, lucasParameter + first);
        for (size_t k = first; k < first + kLanes; ++k)
            exponents |= (n[k] - 1) >> countTrailingZeros(n[k] - 1) | (n[k] + 1) >> countTrailingZeros(n[k] + 1);
    }
    for (int bit = 63 - countLeadingZeros(exponents); bit >= 0; --bit) {
        const uint64_t bitValue = uint64_t{1} << bit;
        const __m512i mask = _mm512_set1_epi64(static_cast<long long>(bitValue));
        for (LadderLanes& l : lanes) climbOneBit(l, mask);
    }
    for (size_t r = 0; r < lanes.size(); ++r) {
        const __mmask8 passed = passesBothTests(lanes[r]);
        for (int k = 0; k < kLanes; ++k) prime[r * kLanes + static_cast<size_t>(k)] = ((passed >> k) & 1) != 0;
    }
}

}  // namespace

void testPrimality(const uint64_t* values, int count, bool* prime) {
    // The values the screen leaves, gathered for the lanes.
    std::vector<uint64_t> n;
    std::vector<uint64_t> lucasParameter;
    std::vector<int> owner;
    for (int i = 0; i < count; ++i) {
        const detail::PrimalityScreen screen = detail::screenForPrimality(values[i]);
        prime[i] = screen.prime;
        if (screen.lucasParameter == 0) continue;
        n.push_back(values[i]);
        lucasParameter.push_back(screen.lucasParameter);
        owner.push_back(i);
    }
    if (n.empty()) return;
    // The last group's empty lanes repeat its first value, whose answer is
    // then written only once.
    const size_t tested = n.size();
    const size_t padded = (tested + kGroupLanes - 1) / kGroupLanes * kGroupLanes;
    const uint64_t firstValue = n[0];
    const uint64_t firstParameter = lucasParameter[0];
    n.resize(padded, firstValue);
    lucasParameter.resize(padded, firstParameter);
    std::array<bool, kGroupLanes> answers;
    for (size_t group = 0; group < padded; group += kGroupLanes) {
        testGroup(n.data() + group, lucasParameter.data() + group, answers.data());
        for (int k = 0; k < kGroupLanes && group + k < tested; ++k) prime[owner[group + k]] = answers[k];
    }
}

}  // namespace tul::vec

TUL_VECTOR_TARGET_END
#endif
