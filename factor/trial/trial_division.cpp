// Trial division one prime at a time, and the choice between it and the
// vector lanes' division, eight primes a step, made once from the CPU.
#include "factor/trial/trial_division.hpp"

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/trial/trial_division_paths.hpp"
#include "factor/trial/trial_divisors.hpp"

namespace tul {

uint64_t divideOutTwos(uint64_t n, FoundPrimes& found) {
    const int twos = countTrailingZeros(n);
    for (int i = 0; i < twos; ++i) addFound(found, 2);
    return n >> twos;
}

uint64_t divideOutTablePrimes(uint64_t n, int first, int last, FoundPrimes& found) {
#if TUL_VECTOR_LANES
    if (lanePath() == LanePath::vector) return detail::divideOutTablePrimesVector(n, first, last, found);
#endif
    return detail::divideOutTablePrimesScalar(n, first, last, found);
}

namespace detail {

uint64_t divideOutTablePrimesScalar(uint64_t n, int first, int last, FoundPrimes& found) {
    for (int block = first; block < last; block += kSquareTestBlock) {
        const uint64_t p = kOddPrimes[block];
        if (p * p > n) {
            if (n > 1) addFound(found, n);
            return 1;
        }
        const int end = block + kSquareTestBlock < last ? block + kSquareTestBlock : last;
        for (int i = block; i < end; ++i) n = divideOutTablePrime(n, i, found);
    }
    return n;
}

}  // namespace detail
}  // namespace tul
