// Plain 64-bit arithmetic only, with no 128-bit type and no Montgomery form:
// the product is built from 32-bit halves and reduced by long division with
// 32-bit digits, so the test runs on 32-bit targets and shares nothing with
// the engine's multiplication.
#include "tests/support/reference_prime.hpp"

#include <bit>
#include <initializer_list>

namespace tul::test {
namespace {

struct Product {
    uint64_t high;
    uint64_t low;
};

Product multiply(uint64_t a, uint64_t b) {
    const uint64_t mask = 0xFFFFFFFFu;
    const uint64_t aLow = a & mask, aHigh = a >> 32;
    const uint64_t bLow = b & mask, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & mask)};
}

// (high 2^64 + low) mod m for high < m: Knuth's algorithm D with two quotient
// digits of 32 bits, after shifting m until its top bit is set.
uint64_t remainder(Product p, uint64_t m) {
    const int shift = std::countl_zero(m);
    m <<= shift;
    uint64_t high = shift == 0 ? p.high : (p.high << shift) | (p.low >> (64 - shift));
    const uint64_t low = p.low << shift;
    const uint64_t mask = 0xFFFFFFFFu;
    const uint64_t mHigh = m >> 32, mLow = m & mask;
    // Each round brings down one 32-bit digit of low and takes out one
    // quotient digit, estimated from the top digits and corrected at most twice.
    for (const uint64_t digit : {low >> 32, low & mask}) {
        uint64_t quotient = high / mHigh;
        uint64_t rest = high - quotient * mHigh;
        while (quotient > mask || quotient * mLow > ((rest << 32) | digit)) {
            --quotient;
            rest += mHigh;
            if (rest > mask) break;
        }
        high = ((high << 32) | digit) - quotient * m;
    }
    return high >> shift;
}

uint64_t powMod(uint64_t base, uint64_t exponent, uint64_t m) {
    uint64_t result = 1 % m;
    for (base %= m; exponent > 0; exponent >>= 1) {
        if (exponent & 1) result = referenceMulMod(result, base, m);
        base = referenceMulMod(base, base, m);
    }
    return result;
}

}  // namespace

uint64_t referenceMulMod(uint64_t a, uint64_t b, uint64_t m) { return remainder(multiply(a % m, b % m), m); }

bool referenceIsPrime(uint64_t n) {
    constexpr uint64_t kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) return false;
    for (const uint64_t p : kBases) {
        if (n % p == 0) return n == p;
    }
    uint64_t odd = n - 1;
    int twos = 0;
    while (odd % 2 == 0) {
        odd /= 2;
        ++twos;
    }
    for (const uint64_t a : kBases) {
        uint64_t x = powMod(a, odd, n);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int i = 1; i < twos && composite; ++i) {
            x = referenceMulMod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) return false;
    }
    return true;
}

uint64_t primeBelow(uint64_t n) {
    if (n <= 3) return 2;
    uint64_t candidate = (n - 2) | 1;
    while (!referenceIsPrime(candidate)) candidate -= 2;
    return candidate;
}

uint64_t primeAtOrAbove(uint64_t n) {
    if (n <= 2) return 2;
    uint64_t candidate = n | 1;
    while (!referenceIsPrime(candidate)) candidate += 2;
    return candidate;
}

}  // namespace tul::test
