// The sieve past two words: its four-word arithmetic against plain
// shift-and-subtract arithmetic on 32-bit limbs written apart from it, and
// its factors of products of known primes from 129 bits to its largest size.
#include <gtest/gtest.h>

#include "factor/arith/u128.hpp"

#if TUL_U128

#include <array>
#include <cstdint>
#include <vector>

#include "factor/find_factor_wide.hpp"
#include "factor/qs/find_factor.hpp"
#include "factor/qs/wide_number.hpp"
#include "tests/support/reference_prime_u128.hpp"

namespace {

using tul::u128;
using tul::qs::WideNumber;

// Eight 32-bit limbs and a ninth for the carry out of a doubling.
using Limbs = std::array<uint64_t, 9>;

Limbs limbsOf(const WideNumber& x) {
    Limbs limbs{};
    for (size_t i = 0; i < 4; ++i) {
        limbs[2 * i] = x.word[i] & 0xffffffffu;
        limbs[2 * i + 1] = x.word[i] >> 32;
    }
    return limbs;
}

WideNumber numberOf(const Limbs& limbs) {
    WideNumber x;
    for (size_t i = 0; i < 4; ++i) x.word[i] = limbs[2 * i] | (limbs[2 * i + 1] << 32);
    return x;
}

bool atLeast(const Limbs& a, const Limbs& b) {
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return true;
}

void subtractInPlace(Limbs& a, const Limbs& b) {
    uint64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint64_t need = b[i] + borrow;
        borrow = a[i] < need ? 1 : 0;
        a[i] = (a[i] + (borrow << 32) - need) & 0xffffffffu;
    }
}

// 2 r + bit, then less n if it reaches n: r stays below n.
void doubleAddReduce(Limbs& r, uint64_t bit, const Limbs& n) {
    uint64_t carry = bit;
    for (uint64_t& limb : r) {
        const uint64_t twice = 2 * limb + carry;
        limb = twice & 0xffffffffu;
        carry = twice >> 32;
    }
    if (atLeast(r, n)) subtractInPlace(r, n);
}

void addReduce(Limbs& r, const Limbs& a, const Limbs& n) {
    uint64_t carry = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const uint64_t sum = r[i] + a[i] + carry;
        r[i] = sum & 0xffffffffu;
        carry = sum >> 32;
    }
    if (atLeast(r, n)) subtractInPlace(r, n);
}

uint64_t bitOf(const WideNumber& x, int bit) { return (x.word[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1; }

WideNumber plainRemainder(const WideNumber& a, const WideNumber& n) {
    const Limbs modulus = limbsOf(n);
    Limbs r{};
    for (int bit = 255; bit >= 0; --bit) doubleAddReduce(r, bitOf(a, bit), modulus);
    return numberOf(r);
}

// a b mod n by doubling and adding, a bit of b at a time.
WideNumber plainProduct(const WideNumber& a, const WideNumber& b, const WideNumber& n) {
    const Limbs modulus = limbsOf(n);
    const Limbs addend = limbsOf(plainRemainder(a, n));
    Limbs r{};
    for (int bit = 255; bit >= 0; --bit) {
        doubleAddReduce(r, 0, modulus);
        if (bitOf(b, bit)) addReduce(r, addend, modulus);
    }
    return numberOf(r);
}

// a + (n - b) mod n.
WideNumber plainDifference(const WideNumber& a, const WideNumber& b, const WideNumber& n) {
    Limbs complement = limbsOf(n);
    subtractInPlace(complement, limbsOf(b));
    Limbs r = limbsOf(a);
    addReduce(r, complement, limbsOf(n));
    return numberOf(r);
}

WideNumber plainGcd(WideNumber a, WideNumber b) {
    while (!tul::qs::isZero(b)) {
        const WideNumber r = plainRemainder(a, b);
        a = b;
        b = r;
    }
    return a;
}

WideNumber product(u128 a, u128 b) {
    const tul::ProductU256 p = tul::multiplyU256(a, b);
    return {{tul::lowWord(p.low), tul::highWord(p.low), tul::lowWord(p.high), tul::highWord(p.high)}};
}

WideNumber randomWide(tul::test::Random& random, int bits) {
    WideNumber x = product(random.next(), 1);
    const WideNumber high = product(random.next(), 1);
    x.word[2] = high.word[0];
    x.word[3] = high.word[1];
    for (int bit = bits; bit < 256; ++bit) x.word[static_cast<size_t>(bit / 64)] &= ~(uint64_t{1} << (bit % 64));
    x.word[static_cast<size_t>((bits - 1) / 64)] |= uint64_t{1} << ((bits - 1) % 64);
    return x;
}

TEST(WideNumberTest, MontgomeryProductsMatchPlainArithmetic) {
    tul::test::Random random;
    std::vector<WideNumber> moduli = {
        {{1, 0, 1, 0}},                                                    // 2^128 + 1
        {{~uint64_t{0} - 188, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}}},  // 2^256 - 189
        {{~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, 0}},                   // 2^192 - 1
    };
    for (const int bits : {129, 150, 192, 200, 230, 256}) {
        WideNumber n = randomWide(random, bits);
        n.word[0] |= 1;
        moduli.push_back(n);
    }
    for (const WideNumber& n : moduli) {
        const tul::qs::MontgomeryWide m = tul::qs::makeMontgomeryWide(n);
        const WideNumber nMinusOne = tul::qs::subtract(n, {{1, 0, 0, 0}});
        const WideNumber halfR = {{0, 0, 0, uint64_t{1} << 63}};
        ASSERT_EQ(m.one, plainProduct(halfR, {{2, 0, 0, 0}}, n));
        std::vector<WideNumber> operands = {
            {}, {{1, 0, 0, 0}}, nMinusOne, tul::qs::subtract(nMinusOne, {{1, 0, 0, 0}})};
        for (int i = 0; i < 12; ++i) operands.push_back(plainRemainder(randomWide(random, 256), n));
        for (const WideNumber& a : operands) {
            for (const WideNumber& b : operands) {
                const WideNumber formA = tul::qs::toMontgomery(m, a);
                const WideNumber formB = tul::qs::toMontgomery(m, b);
                // Compared in the form: a product left at or above n would pass once taken out of it.
                ASSERT_EQ(formA, plainProduct(a, m.one, n));
                ASSERT_EQ(tul::qs::montMul(m, formA, formB), plainProduct(plainProduct(a, b, n), m.one, n));
                ASSERT_EQ(tul::qs::montSub(m, a, b), plainDifference(a, b, n));
            }
        }
    }
}

TEST(WideNumberTest, ResiduesAndGcdsMatchPlainArithmetic) {
    tul::test::Random random;
    for (int i = 0; i < 40; ++i) {
        const WideNumber x = randomWide(random, 129 + i * 3);
        for (const uint32_t p : {3u, 8u, 8161u, 65537u, 4294967291u}) {
            ASSERT_EQ(tul::qs::residueMod(x, p), plainRemainder(x, {{p, 0, 0, 0}}).word[0]) << p;
        }
        // A shared prime of up to 100 bits in an odd n and another value.
        const u128 shared = random.primeOfBits(20 + 2 * i);
        const u128 other = random.ofBits(60) | 1;
        const WideNumber n = product(shared, random.ofBits(100 - 2 * i) | 1);
        const WideNumber a = product(shared, other);
        ASSERT_EQ(tul::qs::gcdWithOdd(a, n), plainGcd(n, a));
        ASSERT_EQ(tul::qs::gcdWithOdd({}, n), n);
    }
}

bool isProperFactor(const WideNumber& d, const WideNumber& n) {
    return tul::qs::lessThan({{1, 0, 0, 0}}, d) && tul::qs::lessThan(d, n) && tul::qs::isZero(plainRemainder(n, d));
}

void expectSplit(const WideNumber& n, const char* what, int bits) {
    const tul::WideWords d = tul::findFactorWide(n.word);
    ASSERT_TRUE(isProperFactor(WideNumber{d}, n)) << what << " of " << bits << " bits";
}

// Balanced and skewed products of two primes, three primes, and p^2 q,
// from just past two words to 160 bits.
TEST(WideSieveTest, SplitsProductsPastTwoWords) {
    tul::test::Random random;
    for (const int bits : {130, 145, 160}) {
        const u128 p = random.primeOfBits(bits / 2);
        const u128 q = random.primeOfBits(bits - bits / 2);
        const WideNumber n = product(p, q);
        const tul::WideWords d = tul::findFactorWide(n.word);
        ASSERT_TRUE(WideNumber{d} == tul::qs::wideFromU128(p) || WideNumber{d} == tul::qs::wideFromU128(q))
            << "balanced, " << bits << " bits";
        const int small = bits / 2 - bits / 8;
        expectSplit(product(random.primeOfBits(small), random.primeOfBits(bits - small)), "skewed", bits);
        const int third = bits / 3;
        expectSplit(
            product(random.primeOfBits(third) * random.primeOfBits(third), random.primeOfBits(bits - 2 * third)),
            "three primes", bits);
        const u128 r = random.primeOfBits(bits / 4);
        expectSplit(product(r * r, random.primeOfBits(bits - 2 * (bits / 4))), "p^2 q", bits);
    }
}

// The larger sizes, up to a few seconds each: left to the release trees.
TEST(WideSieveSweepTest, SplitsBalancedProductsUpToTheLargestSize) {
    tul::test::Random random;
    for (const int bits : {175, 190, tul::kWideSieveBits}) {
        const u128 p = random.primeOfBits(bits / 2);
        const u128 q = random.primeOfBits(bits - bits / 2);
        const tul::WideWords d = tul::findFactorWide(product(p, q).word);
        ASSERT_TRUE(WideNumber{d} == tul::qs::wideFromU128(p) || WideNumber{d} == tul::qs::wideFromU128(q)) << bits;
    }
}

}  // namespace

#endif
