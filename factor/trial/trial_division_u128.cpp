// Two-word trial division: p divides n exactly when n times p's inverse mod
// 2^128 is at most (2^128 - 1) / p, the largest quotient, so a test is three
// word products and a compare.
#include "factor/trial/trial_division_u128.hpp"

#if TUL_U128

#include <array>
#include <cstddef>

#include "factor/arith/odd_primes.hpp"

namespace tul {
namespace {

struct DivisorU128 {
    u128 inverse;          // p^-1 mod 2^128
    u128 largestQuotient;  // (2^128 - 1) / p
};

constexpr std::array<DivisorU128, kOddPrimeCount> makeDivisors() {
    std::array<DivisorU128, kOddPrimeCount> divisors{};
    for (int i = 0; i < kOddPrimeCount; ++i) {
        const u128 p = kOddPrimes[static_cast<std::size_t>(i)];
        divisors[static_cast<std::size_t>(i)] = {inverseModU128(p), ~u128{0} / p};
    }
    return divisors;
}

constexpr std::array<DivisorU128, kOddPrimeCount> kDivisors = makeDivisors();
static_assert(kDivisors[0].inverse * 3 == 1 && kDivisors[kOddPrimeCount - 1].inverse * kLargestOddPrime == 1);

}  // namespace

u128 divideOutTablePrimesU128(u128 n, FoundPrimesU128& found) {
    for (int i = 0; i < kOddPrimeCount; ++i) {
        const u128 p = kOddPrimes[static_cast<std::size_t>(i)];
        const DivisorU128& divisor = kDivisors[static_cast<std::size_t>(i)];
        for (u128 quotient = n * divisor.inverse; quotient <= divisor.largestQuotient; quotient = n * divisor.inverse) {
            addFound(found, p);
            n = quotient;
        }
        if (highWord(n) == 0) return n;
    }
    return n;
}

}  // namespace tul

#endif
