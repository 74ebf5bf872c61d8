// Values below 2^32. Below 2^20, once many values have come, a table of
// smallest prime factors gives each factor in turn; otherwise trial division
// by the primes below 64 with 32-bit inverses, then a hashed single-base
// strong test when what is left is large, the rest of the primes below 2^11,
// and for a rest with no factor below 2^11 Hart's one-line factoring, with rho
// in 32-bit Montgomery arithmetic behind it.
#include "factor/small/factorize_small.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "factor/arith/bits.hpp"
#include "factor/arith/integer_roots.hpp"
#include "factor/arith/inverse_mod_word.hpp"
#include "factor/arith/odd_primes.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "factor/small/hart.hpp"
#include "factor/small/pollard_rho.hpp"
#include "factor/small/primality.hpp"
#include "factor/small/smallest_factors.hpp"

namespace tul {
namespace {

// p divides n exactly when n * inverse (mod 2^32), the quotient if the division
// is exact, is at most largestQuotient.
struct SmallDivisor {
    uint32_t inverse;
    uint32_t largestQuotient;
    uint32_t square;
    uint32_t prime;
};

constexpr uint32_t kTrialBound = 2048;
constexpr int kTrialPrimeCount = 308;                          // the odd primes below kTrialBound
constexpr uint32_t kNextPrime = kOddPrimes[kTrialPrimeCount];  // the first prime they leave out
static_assert(kOddPrimes[kTrialPrimeCount - 1] < kTrialBound && kNextPrime > kTrialBound);

constexpr std::array<SmallDivisor, kTrialPrimeCount> makeSmallDivisors() {
    std::array<SmallDivisor, kTrialPrimeCount> divisors{};
    for (int i = 0; i < kTrialPrimeCount; ++i) {
        const uint32_t p = kOddPrimes[i];
        divisors[i] = {inverseModWord(p), UINT32_MAX / p, p * p, p};
    }
    return divisors;
}

constexpr std::array<SmallDivisor, kTrialPrimeCount> kSmallDivisors = makeSmallDivisors();

// The table of smallest factors names a prime by its place in the list of odd
// primes, which is its place here too: every place it gives must be here.
constexpr bool placesAgree() {
    for (int k = 0; k < kSmallestFactorPrimes; ++k) {
        if (kSmallDivisors[k].prime != kOddPrimes[k]) return false;
    }
    return true;
}
static_assert(kSmallestFactorPrimes <= kTrialPrimeCount && placesAgree());

// The primes below the test's trial bound come first, for every n; a rest of
// at least kTestFirstFrom is then tested for primality at once, as the test is
// cheaper than the rest of the trial primes. Below it trial division goes on
// to the square root, which for the rest of the primes is the cheaper way.
constexpr int kPrimesBelowTestBound = 17;  // 3 to 61
constexpr uint32_t kTestFirstFrom = uint32_t{1} << 22;
static_assert(kSmallDivisors[kPrimesBelowTestBound].prime > kSmallPrimalityTrialBound);
static_assert(kSmallDivisors[kPrimesBelowTestBound - 1].prime < kSmallPrimalityTrialBound);
static_assert(kTestFirstFrom >= kSmallPrimalityLeast);

// n is odd, composite, not a square, and has no prime factor below kTrialBound.
uint32_t findFactorSmall(uint32_t n) {
    const uint32_t divisor = findFactorHart(n);
    return divisor != 0 ? divisor : findFactorRho32(n);
}

// Records prime with its exponent in the next slot of the table.
void record(uint32_t prime, int exponent, FactorTable& table, int& count) {
    ++count;
    table.prime[count] = prime;
    table.exponent[count] = static_cast<uint64_t>(exponent);
}

// d divides n: records d with the exponent of its power in n and takes that
// power out of n.
void divideOutPower(uint32_t& n, const SmallDivisor& d, FactorTable& table, int& count) {
    int exponent = 0;
    do {
        n *= d.inverse;
        ++exponent;
    } while (n * d.inverse <= d.largestQuotient);
    record(d.prime, exponent, table, count);
}

// Divides out the trial primes with index in [first, last) while their
// squares are at most n; returns the index it stopped at.
int divideOutTrialPrimes(uint32_t& n, int first, int last, FactorTable& table, int& count) {
    int i = first;
    for (; i < last; ++i) {
        const SmallDivisor& d = kSmallDivisors[i];
        if (d.square > n) break;
        if (n * d.inverse <= d.largestQuotient) divideOutPower(n, d, table, count);
    }
    return i;
}

// For odd n below kSmallestFactorsLimit.
void divideOutBySmallestFactors(uint32_t n, const uint8_t* smallest, FactorTable& table, int& count) {
    while (n > 1) {
        const int place = smallest[n >> 1];
        if (place == 0) {
            record(n, 1, table, count);
            return;
        }
        divideOutPower(n, kSmallDivisors[place - 1], table, count);
    }
}

// Trial division answers any value below kSmallestFactorsLimit in well under
// a microsecond and the table of smallest factors in a few nanoseconds, but
// the table takes about a millisecond to build: a single value never pays for
// it, a batch of many does. So it is built once kValuesBeforeSmallestFactors
// values that it would serve have come, by when trial division has cost them
// about a third of the build. Until then trial division serves; a race
// between threads at most counts a value twice or once too few.
constexpr uint32_t kValuesBeforeSmallestFactors = 4096;
std::atomic<const uint8_t*> builtSmallestFactors{nullptr};
std::atomic<uint32_t> valuesWithoutSmallestFactors{0};

const uint8_t* countValueWithoutSmallestFactors(uint32_t n) {
    if (n >> countTrailingZeros(n) >= kSmallestFactorsLimit) return nullptr;
    const uint32_t values = valuesWithoutSmallestFactors.load(std::memory_order_relaxed) + 1;
    valuesWithoutSmallestFactors.store(values, std::memory_order_relaxed);
    if (values < kValuesBeforeSmallestFactors) return nullptr;
    const uint8_t* smallest = smallestFactors();
    builtSmallestFactors.store(smallest, std::memory_order_release);
    return smallest;
}

}  // namespace

int factorizeSmall(uint32_t n, FactorTable& table) {
    const uint8_t* smallest = builtSmallestFactors.load(std::memory_order_acquire);
    if (smallest == nullptr) smallest = countValueWithoutSmallestFactors(n);
    return factorizeSmallWith(n, smallest, table);
}

int factorizeSmallWith(uint32_t n, const uint8_t* smallest, FactorTable& table) {
    int count = 0;
    const int twos = countTrailingZeros(n);
    if (twos > 0) record(2, twos, table, count);
    n >>= twos;
    if (smallest != nullptr && n < kSmallestFactorsLimit) {
        divideOutBySmallestFactors(n, smallest, table, count);
        return count;
    }
    int stop = divideOutTrialPrimes(n, 0, kPrimesBelowTestBound, table, count);
    if (smallest != nullptr && n < kSmallestFactorsLimit) {
        divideOutBySmallestFactors(n, smallest, table, count);
        return count;
    }
    bool composite = false;
    if (stop == kPrimesBelowTestBound && n >= kTestFirstFrom) {
        if (isPrimeSmall(n)) {
            record(n, 1, table, count);
            return count;
        }
        composite = true;
    }
    const uint32_t tested = n;
    stop = divideOutTrialPrimes(n, stop, kTrialPrimeCount, table, count);
    if (stop < kTrialPrimeCount || n < kNextPrime * kNextPrime) {  // what is left is 1 or a prime
        if (n > 1) record(n, 1, table, count);
        return count;
    }
    // Without a factor below kTrialBound, n has at most two prime factors.
    if (!(composite && n == tested) && isPrimeSmall(n)) {
        record(n, 1, table, count);
        return count;
    }
    const auto root = static_cast<uint32_t>(integerSquareRootBelow2To53(n));
    if (root * root == n) {  // neither method below splits a square
        record(root, 2, table, count);
        return count;
    }
    const uint32_t divisor = findFactorSmall(n);
    record(std::min(divisor, n / divisor), 1, table, count);
    record(std::max(divisor, n / divisor), 1, table, count);
    return count;
}

}  // namespace tul
