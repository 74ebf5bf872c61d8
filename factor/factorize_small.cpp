// Values below 2^32. Below 2^20 a table of smallest prime factors gives each
// factor in turn; above, trial division by the primes below 64 with 32-bit
// inverses, then a hashed single-base strong test when what is left is large,
// the rest of the primes below 2^11, and for a rest with no factor below 2^11
// Hart's one-line factoring, with rho in 32-bit Montgomery arithmetic behind it.
#include "factor/factorize_small.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "factor/montgomery32.hpp"
#include "factor/prime_sieve.hpp"
#include "factor/small_primality.hpp"
#include "factor/smallest_factors.hpp"
#include "factor/wide_multiply.hpp"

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

constexpr uint32_t kTrialLimit = 2048;
constexpr int kTrialPrimeCount = 308;  // the odd primes below kTrialLimit
constexpr uint32_t kNextPrime = 2053;  // the first prime the table leaves out

constexpr std::array<SmallDivisor, kTrialPrimeCount> makeSmallDivisors() {
    const auto isPrime = sievePrimes<kTrialLimit>();
    std::array<SmallDivisor, kTrialPrimeCount> table{};
    int count = 0;
    for (uint32_t p = 3; p < kTrialLimit; p += 2) {
        if (!isPrime[p]) continue;
        uint32_t inverse = p;
        for (int i = 0; i < 5; ++i) inverse *= 2 - p * inverse;
        table[count++] = {inverse, UINT32_MAX / p, p * p, p};
    }
    return table;
}

constexpr std::array<SmallDivisor, kTrialPrimeCount> kSmallDivisors = makeSmallDivisors();
static_assert(kSmallDivisors[kTrialPrimeCount - 1].prime == 2039);

// The primes below the test's trial bound come first, for every n; a rest of
// at least kTestFirstFrom is then tested for primality at once, as the test is
// cheaper than the rest of the table. Below it the table goes on to the square
// root, which for the rest of the table is the cheaper way.
constexpr int kPrimesBelowTestBound = 17;  // 3 to 61
constexpr uint32_t kTestFirstFrom = uint32_t{1} << 22;
static_assert(kSmallDivisors[kPrimesBelowTestBound].prime > kSmallPrimalityTrialBound);
static_assert(kSmallDivisors[kPrimesBelowTestBound - 1].prime < kSmallPrimalityTrialBound);
static_assert(kTestFirstFrom >= kSmallPrimalityLeast);

uint32_t greatestCommonDivisor(uint32_t a, uint32_t b) {
    if (a == 0) return b;
    const int shift = countTrailingZeros(a | b);
    a >>= countTrailingZeros(a);
    while (b != 0) {
        b >>= countTrailingZeros(b);
        if (a > b) std::swap(a, b);
        b -= a;
    }
    return a << shift;
}

// Brent's variant of Pollard's rho on the map x^2 + c, with the differences
// multiplied together and one gcd per stretch of them.
uint32_t findFactorByRho(uint32_t n) {
    constexpr uint32_t kStretch = 64;
    const Montgomery32 m = makeMontgomery32(n);
    const auto step = [&m](uint32_t x, uint32_t c) {
        const uint64_t sum = uint64_t{montMul32(m, x, x)} + c;
        return static_cast<uint32_t>(sum >= m.modulus ? sum - m.modulus : sum);
    };
    for (uint32_t c = 1;; ++c) {
        uint32_t y = 2;
        uint32_t x = y;
        uint32_t saved = y;
        uint32_t product = m.one;
        uint32_t divisor = 1;
        for (uint32_t length = 1; divisor == 1; length *= 2) {
            x = y;
            for (uint32_t i = 0; i < length; ++i) y = step(y, c);
            for (uint32_t done = 0; done < length && divisor == 1; done += kStretch) {
                saved = y;
                const uint32_t stretch = std::min(kStretch, length - done);
                for (uint32_t i = 0; i < stretch; ++i) {
                    y = step(y, c);
                    product = montMul32(m, product, x > y ? x - y : y - x);
                }
                divisor = greatestCommonDivisor(product, n);
            }
        }
        if (divisor == n) {  // the stretch overshot: walk it again a step at a time
            do {
                saved = step(saved, c);
                divisor = greatestCommonDivisor(x > saved ? x - saved : saved - x, n);
            } while (divisor == 1);
        }
        if (divisor != n) return divisor;
    }
}

// The floor of the square root, for n below 2^53, where the double's root is
// off by at most one.
uint64_t squareRoot(uint64_t n) {
    auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) --root;
    while ((root + 1) * (root + 1) <= n) ++root;
    return root;
}

// Hart's one-line factoring, with the multiplier 480 that he suggests: for
// k = 1, 2, .., s = ceil(sqrt(480 k n)), and when s^2 - 480 k n is a square
// t^2, then s^2 = t^2 mod n and gcd(s - t, n) is likely a factor. Below 2^32
// it takes about 110 tries on average, but it is not bound to succeed; 0 when
// kHartTries were not enough (about one product in 650).
constexpr uint64_t kHartTries = 1024;

uint32_t findFactorByHart(uint32_t n) {
    constexpr uint64_t kSquaresModulo64 = 0x0202021202030213u;  // bit r set when r is a square mod 64
    const uint64_t multiple = uint64_t{n} * 480;
    for (uint64_t k = 1; k <= kHartTries; ++k) {
        const uint64_t product = multiple * k;  // below 2^51
        uint64_t s = squareRoot(product);
        if (s * s < product) ++s;
        const uint64_t rest = s * s - product;
        if (((kSquaresModulo64 >> (rest & 63)) & 1) == 0) continue;
        const uint64_t t = squareRoot(rest);
        if (t * t != rest) continue;
        const uint32_t divisor = greatestCommonDivisor(static_cast<uint32_t>((s - t) % n), n);
        if (divisor > 1 && divisor < n) return divisor;
    }
    return 0;
}

// n is odd, composite, not a square, and has no prime factor below kTrialLimit.
uint32_t findFactorSmall(uint32_t n) {
    const uint32_t divisor = findFactorByHart(n);
    return divisor != 0 ? divisor : findFactorByRho(n);
}

// d divides n: records d with the exponent of its power in n and takes that
// power out of n.
void divideOutPower(uint32_t& n, const SmallDivisor& d, FactorTable& table, int& count) {
    int exponent = 0;
    do {
        n *= d.inverse;
        ++exponent;
    } while (n * d.inverse <= d.largestQuotient);
    ++count;
    table.prime[count] = d.prime;
    table.exponent[count] = static_cast<uint64_t>(exponent);
}

// Divides out the table's primes with index in [first, last) while their
// squares are at most n; returns the index it stopped at.
int divideOutSmallPrimes(uint32_t& n, int first, int last, FactorTable& table, int& count) {
    int i = first;
    for (; i < last; ++i) {
        const SmallDivisor& d = kSmallDivisors[i];
        if (d.square > n) break;
        if (n * d.inverse <= d.largestQuotient) divideOutPower(n, d, table, count);
    }
    return i;
}

// For odd n below kSmallestFactorsLimit.
void divideOutByTable(uint32_t n, FactorTable& table, int& count) {
    const uint8_t* smallest = smallestFactors();
    while (n > 1) {
        const int place = smallest[n >> 1];
        if (place == 0) {
            ++count;
            table.prime[count] = n;
            table.exponent[count] = 1;
            return;
        }
        divideOutPower(n, kSmallDivisors[place - 1], table, count);
    }
}

}  // namespace

int factorizeSmall(uint32_t n, FactorTable& table) {
    int count = 0;
    const auto record = [&table, &count](uint32_t prime, int exponent) {
        ++count;
        table.prime[count] = prime;
        table.exponent[count] = static_cast<uint64_t>(exponent);
    };
    const int twos = countTrailingZeros(n);
    if (twos > 0) record(2, twos);
    n >>= twos;
    if (n < kSmallestFactorsLimit) {
        divideOutByTable(n, table, count);
        return count;
    }
    int stop = divideOutSmallPrimes(n, 0, kPrimesBelowTestBound, table, count);
    if (n < kSmallestFactorsLimit) {
        divideOutByTable(n, table, count);
        return count;
    }
    bool composite = false;
    if (stop == kPrimesBelowTestBound && n >= kTestFirstFrom) {
        if (isPrimeSmall(n)) {
            record(n, 1);
            return count;
        }
        composite = true;
    }
    const uint32_t tested = n;
    stop = divideOutSmallPrimes(n, stop, kTrialPrimeCount, table, count);
    if (stop < kTrialPrimeCount || n < kNextPrime * kNextPrime) {  // what is left is 1 or a prime
        if (n > 1) record(n, 1);
        return count;
    }
    // Without a factor below kTrialLimit, n has at most two prime factors.
    if (!(composite && n == tested) && isPrimeSmall(n)) {
        record(n, 1);
        return count;
    }
    const auto root = static_cast<uint32_t>(squareRoot(n));
    if (root * root == n) {  // neither method below splits a square
        record(root, 2);
        return count;
    }
    const uint32_t divisor = findFactorSmall(n);
    record(std::min(divisor, n / divisor), 1);
    record(std::max(divisor, n / divisor), 1);
    return count;
}

}  // namespace tul
