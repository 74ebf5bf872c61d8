// Trial division on the vector lanes: n against eight table primes in one
// multiply (AVX-512DQ's 64-bit low product) and one compare into a mask; only
// a prime that divides is then divided out, one at a time. Compiled for
// AVX-512 alone and run only after the run-time check. The plain inline
// functions come first, outside the region, so that each keeps one definition
// for any CPU.
#include "factor/trial_division_detail.hpp"

#if TUL_VECTOR_LANES
#include <cstdint>

#include "factor/found_primes.hpp"
#include "factor/odd_primes.hpp"
#include "factor/trial_divisors.hpp"
#include "factor/wide_multiply.hpp"

TUL_VECTOR_TARGET_BEGIN
#include <immintrin.h>

namespace tul::detail {
namespace {

constexpr int kLanes = 8;

// A bit for each of the eight table primes from index i on, up to end, that
// divides n (broadcast to every lane).
unsigned dividingLanes(__m512i n, int i, int end) {
    const int count = end - i;
    if (count <= 0) return 0;
    const __mmask8 lanes = count >= kLanes ? 0xff : static_cast<__mmask8>((1u << count) - 1);
    const __m512i inverse = _mm512_maskz_loadu_epi64(lanes, kTrialDivisors.inverse.data() + i);
    const __m512i bound = _mm512_maskz_loadu_epi64(lanes, kTrialDivisors.largestQuotient.data() + i);
    return _mm512_mask_cmple_epu64_mask(lanes, _mm512_mullo_epi64(n, inverse), bound);
}

}  // namespace

uint64_t divideOutTablePrimesVector(uint64_t n, int first, int last, FoundPrimes& found) {
    static_assert(kSquareTestBlock == 2 * kLanes);
    for (int block = first; block < last; block += kSquareTestBlock) {
        const uint64_t p = kOddPrimes[block];
        if (p * p > n) {
            if (n > 1) addFound(found, n);
            return 1;
        }
        const __m512i lanes = _mm512_set1_epi64(static_cast<long long>(n));
        unsigned hits = dividingLanes(lanes, block, last) | dividingLanes(lanes, block + kLanes, last) << kLanes;
        // Lowest bit first: the primes leave in the table's order.
        while (hits != 0) {
            n = divideOutTablePrime(n, block + countTrailingZeros(hits), found);
            hits &= hits - 1;
        }
    }
    return n;
}

}  // namespace tul::detail

TUL_VECTOR_TARGET_END
#endif
