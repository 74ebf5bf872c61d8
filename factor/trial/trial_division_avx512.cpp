// Trial division on the vector lanes: n against eight table primes in one
// multiply (AVX-512DQ's 64-bit low product) and one compare into a mask, four
// such steps before a branch; only a prime that divides is then divided out,
// one at a time. Compiled for AVX-512 alone and run only after the run-time
// check. The plain inline functions come first, outside the region, so that
// each keeps one definition for any CPU.
#include "factor/trial/trial_division_paths.hpp"

#if TUL_VECTOR_LANES
#include <cstdint>

#include "factor/arith/bits.hpp"
#include "factor/arith/odd_primes.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/trial/found_primes.hpp"
#include "factor/trial/trial_divisors.hpp"

TUL_VECTOR_TARGET_BEGIN
#include <immintrin.h>

namespace tul::detail {
namespace {

constexpr int kLanes = 8;
// A group is two square-test blocks: 32 primes, four vectors, one branch.
constexpr int kGroup = 2 * kSquareTestBlock;
static_assert(kGroup == 4 * kLanes);

// The bits of a group's primes below its k-th.
uint32_t bitsBelow(int k) {
    if (k <= 0) return 0;
    return k >= kGroup ? ~0u : (1u << k) - 1;
}

// A bit for each of the eight table primes from index i on that divides n
// (broadcast to every lane).
uint32_t dividingLanes(__m512i n, int i) {
    const __m512i inverse = _mm512_load_si512(kTrialDivisors.inverse.data() + i);
    const __m512i bound = _mm512_load_si512(kTrialDivisors.largestQuotient.data() + i);
    return _mm512_cmple_epu64_mask(_mm512_mullo_epi64(n, inverse), bound);
}

// The same for the lanes that are set only: the others are neither read nor
// reported.
uint32_t dividingLanes(__m512i n, int i, __mmask8 lanes) {
    const __m512i inverse = _mm512_maskz_load_epi64(lanes, kTrialDivisors.inverse.data() + i);
    const __m512i bound = _mm512_maskz_load_epi64(lanes, kTrialDivisors.largestQuotient.data() + i);
    return _mm512_mask_cmple_epu64_mask(lanes, _mm512_mullo_epi64(n, inverse), bound);
}

// A bit for each of the group's primes, from the table's index base on, that
// divides n, counting only those with index in [first, last): the groups at
// the ends of the range are cut by masks.
uint32_t dividingPrimes(uint64_t n, int base, int first, int last) {
    const __m512i lanes = _mm512_set1_epi64(static_cast<long long>(n));
    uint32_t hits = 0;
    if (base >= first && base + kGroup <= last) {
        for (int j = 0; j < kGroup / kLanes; ++j) hits |= dividingLanes(lanes, base + j * kLanes) << (j * kLanes);
    } else {
        const uint32_t inRange = bitsBelow(last - base) & ~bitsBelow(first - base);
        for (int j = 0; j < kGroup / kLanes; ++j) {
            const auto groupLanes = static_cast<__mmask8>(inRange >> (j * kLanes));
            if (groupLanes != 0) hits |= dividingLanes(lanes, base + j * kLanes, groupLanes) << (j * kLanes);
        }
    }
    return hits;
}

}  // namespace

// The groups start at multiples of eight, where the table's vectors are
// aligned; the square tests stay where the scalar path makes them, at first +
// 16 k, so at the same two places in every group.
uint64_t divideOutTablePrimesVector(uint64_t n, int first, int last, FoundPrimes& found) {
    const int offset = first % kLanes;
    for (int base = first - offset; base < last; base += kGroup) {
        const uint32_t hits = dividingPrimes(n, base, first, last);
        // With no divisor n stays as it is, and the group's first square test
        // fails whenever its second does.
        const int secondTest = base + offset + kSquareTestBlock;
        if (hits == 0 && secondTest < last) {
            const uint64_t p = kOddPrimes[secondTest];
            if (p * p <= n) continue;
        }
        const int end = base + kGroup < last ? base + kGroup : last;
        for (int from = base, test = base + offset;; from = test, test += kSquareTestBlock) {
            const int stop = test < end ? test : end;
            // Lowest bit first: the primes leave in the table's order.
            for (uint32_t h = hits & bitsBelow(stop - base) & ~bitsBelow(from - base); h != 0; h &= h - 1)
                n = divideOutTablePrime(n, base + countTrailingZeros(h), found);
            if (stop == end) break;
            const uint64_t p = kOddPrimes[test];
            if (p * p > n) {
                if (n > 1) addFound(found, n);
                return 1;
            }
        }
    }
    return n;
}

}  // namespace tul::detail

TUL_VECTOR_TARGET_END
#endif
