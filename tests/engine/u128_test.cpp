// The two-word engine: its arithmetic against plain computations in 32-bit
// limbs and by doubling, its primality test against an independent
// Miller-Rabin and against known pseudoprimes, and its factorisations against
// the values they were built from.
#include <gtest/gtest.h>

#include "factor/arith/u128.hpp"

#if TUL_U128

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/montgomery_u128.hpp"
#include "factor/ecm/curve_arithmetic.hpp"
#include "factor/ecm/curve_families.hpp"
#include "factor/ecm/find_factor_u128.hpp"
#include "factor/ecm/lanes_u128.hpp"
#include "factor/factorize_u128.hpp"
#include "factor/primality/primality_u128.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/reference_prime_u128.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::u128;
using tul::test::addMod;
using tul::test::mulMod;
using tul::test::powMod;
using tul::test::Random;
using tul::test::referenceIsPrime;
using tul::test::strongProbablePrime;

constexpr u128 kAllOnes = ~u128{0};
constexpr u128 kTwoTo64 = u128{1} << 64;

u128 words(uint64_t high, uint64_t low) { return (static_cast<u128>(high) << 64) | low; }

// The reference: the 256-bit product in 32-bit limbs; the modular sums and
// products by plain doubling are in reference_prime_u128.hpp.
std::array<uint32_t, 8> limbProduct(u128 a, u128 b) {
    std::array<uint64_t, 8> sum{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const uint64_t p =
                static_cast<uint64_t>(static_cast<uint32_t>(a >> (32 * i))) * static_cast<uint32_t>(b >> (32 * j));
            sum[i + j] += p & 0xffffffffu;
            sum[i + j + 1] += p >> 32;
        }
    }
    std::array<uint32_t, 8> limbs{};
    uint64_t carry = 0;
    for (int k = 0; k < 8; ++k) {
        const uint64_t t = sum[k] + carry;
        limbs[k] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return limbs;
}

std::vector<u128> edgeModuli() {
    return {3,
            kTwoTo64 - 59,
            kTwoTo64 + 1,
            kTwoTo64 + 13,
            words(0x7fffffffffffffffu, 0xffffffffffffffffu),
            words(0x8000000000000000u, 1),
            kAllOnes,
            kAllOnes - 2};
}

TEST(U128ArithmeticTest, ProductMatchesLimbProduct) {
    Random random;
    std::vector<u128> operands = {0, 1, 2, kTwoTo64 - 1, kTwoTo64, kAllOnes, kAllOnes - 1, u128{1} << 127};
    for (int i = 0; i < 200; ++i) operands.push_back(random.next() >> (i % 128));
    for (const u128 a : operands) {
        for (const u128 b : operands) {
            const tul::ProductU256 product = tul::multiplyU256(a, b);
            const std::array<uint32_t, 8> limbs = limbProduct(a, b);
            for (int k = 0; k < 8; ++k) {
                const u128 half = k < 4 ? product.low : product.high;
                ASSERT_EQ(static_cast<uint32_t>(half >> (32 * (k % 4))), limbs[k]);
            }
        }
    }
}

TEST(U128ArithmeticTest, MontgomeryFormMatchesPlainModularArithmetic) {
    Random random;
    std::vector<u128> moduli = edgeModuli();
    for (int i = 0; i < 60; ++i) moduli.push_back(random.ofBits(65 + i % 64) | 1);
    for (const u128 n : moduli) {
        const tul::MontgomeryU128 m = tul::makeMontgomeryU128(n);
        const u128 r = (0 - n) % n;  // 2^128 mod n
        ASSERT_EQ(m.one, r);
        ASSERT_EQ(m.inverse * n, 1u);
        std::vector<u128> values = {0, 1, n - 1, n / 2, n - 2 < n ? n - 2 : 0};
        for (int i = 0; i < 30; ++i) values.push_back(random.next() % n);
        for (const u128 a : values) {
            for (const u128 b : values) {
                // montMul(a, b) * 2^128 = a * b (mod n), and the result is reduced.
                const u128 product = tul::montMul(m, a, b);
                ASSERT_LT(product, n);
                ASSERT_EQ(mulMod(product, r, n), mulMod(a, b, n));
                ASSERT_EQ(tul::montAdd(m, a, b), addMod(a, b, n));
                ASSERT_EQ(tul::montSub(m, a, b), addMod(a, n - b == n ? 0 : n - b, n));
            }
            ASSERT_EQ(tul::fromMontgomery(m, tul::toMontgomery(m, a)), a);
        }
        ASSERT_EQ(tul::fromMontgomery(m, tul::montFromInteger(m, 1234567)), u128{1234567} % n);
    }
}

TEST(U128ArithmeticTest, RootsAndGcdMatchPlainComputation) {
    Random random;
    std::vector<u128> values = {2, 3, 8, 9, kTwoTo64 - 1, kTwoTo64, kAllOnes, kAllOnes - 1};
    for (int i = 0; i < 300; ++i) values.push_back(random.next() >> (i % 120));
    // Perfect powers and their neighbours.
    for (const int k : {2, 3, 5, 7}) {
        for (const u128 root : {u128{8167}, u128{0xfffffffbu}, random.next() >> (128 - 128 / k)}) {
            u128 power = 1;
            for (int i = 0; i < k; ++i) power *= root;
            values.insert(values.end(), {power - 1, power, power + 1});
        }
    }
    for (const u128 n : values) {
        for (const int k : {2, 3, 5, 7}) {
            const u128 r = tul::integerRootU128(n, k);
            // r^k <= n < (r + 1)^k, the powers taken with overflow seen as "more than n".
            auto powerAtMost = [n, k](u128 base) {
                u128 power = 1;
                for (int i = 0; i < k; ++i) {
                    if (base != 0 && power > n / base) return false;
                    power *= base;
                }
                return power <= n;
            };
            ASSERT_TRUE(powerAtMost(r));
            ASSERT_FALSE(powerAtMost(r + 1));
        }
        const u128 other = random.next() >> (static_cast<int>(n % 100));
        u128 a = n;
        u128 b = other;
        while (b != 0) {
            const u128 t = a % b;
            a = b;
            b = t;
        }
        ASSERT_EQ(tul::gcdU128(n, other), a);
    }
}

TEST(U128ArithmeticTest, InverseAndLanesMatchPlainModularArithmetic) {
    Random random;
    std::vector<u128> moduli = edgeModuli();
    for (int i = 0; i < 40; ++i) moduli.push_back(random.ofBits(65 + i % 64) | 1);
    for (const u128 n : moduli) {
        for (int i = 0; i < 20; ++i) {
            const u128 a = 1 + random.next() % (n - 1);
            const u128 inverse = tul::inverseModOddU128(a, n);
            if (tul::gcdU128(a, n) == 1) {
                ASSERT_EQ(mulMod(a, inverse, n), 1u % n);
            } else {
                ASSERT_EQ(inverse, 0u);
            }
        }
        if (n < 5) continue;
        // The lanes: each lane as the plain arithmetic has it.
        using Lanes = tul::ecm::U128Lanes;
        const Lanes::Modulus m = Lanes::broadcast(tul::makeMontgomeryU128(n));
        const std::array<int64_t, 4> integers = {-5, 7, int64_t{1} << 61, -(int64_t{1} << 61)};
        const Lanes::Residues x = Lanes::fromIntegers(m, integers);
        const std::array<u128, 4> plain = Lanes::toPlain(m, x);
        for (int k = 0; k < 4; ++k) {
            const u128 magnitude = static_cast<u128>(integers[k] < 0 ? -integers[k] : integers[k]) % n;
            ASSERT_EQ(plain[k], integers[k] < 0 ? (n - magnitude) % n : magnitude);
        }
        const std::array<u128, 4> product = Lanes::toPlain(m, Lanes::mul(m, x, x));
        const std::array<u128, 4> difference = Lanes::toPlain(m, Lanes::sub(m, Lanes::one(m), x));
        bool invertible = true;
        for (const u128 lane : plain) invertible = invertible && tul::gcdU128(lane, n) == 1;
        Lanes::Residues inverses{};
        ASSERT_EQ(Lanes::invert(m, x, inverses), invertible);
        const std::array<u128, 4> inverse = Lanes::toPlain(m, inverses);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(product[k], mulMod(plain[k], plain[k], n));
            ASSERT_EQ(difference[k], addMod(1, plain[k] == 0 ? 0 : n - plain[k], n));
            if (invertible) {
                ASSERT_EQ(mulMod(inverse[k], plain[k], n), 1u);
            }
        }
    }
}

// Composites that fool weaker tests, built from known forms: Chernick's
// Carmichael numbers (6k + 1)(12k + 1)(18k + 1) and products p (2p - 1)
// that are strong pseudoprimes to base 2, from 64 to 126 bits.
const std::vector<u128> kStrongPseudoprimesToBaseTwo = {
    u128{1876800187861844824u} * 10 + 9,                                        // k = 243746
    u128{1993816921833899316u} * 10 + 1,                                        // k = 248710
    u128{147574056656752341u} * 1000 + 661,                                     // 8589937621 * 17179875241
    u128{147574433514736233u} * 1000 + 253,                                     // 8589948589 * 17179897177
    u128{1296002356525428293u} * 1000000000000u + 844563788009u,                // k = 1000000606
    u128{1296000540047235013u} * 1000000000000000000u + 104044732023835641u,    // k = 100000013890
    u128{8294401754894139764u} * 10000000000000000000u + 3502357440364095161u,  // k = 400000028210
};

TEST(U128PrimalityTest, RejectsStrongPseudoprimesAndCarmichaelNumbers) {
    for (const u128 n : kStrongPseudoprimesToBaseTwo) {
        ASSERT_TRUE(strongProbablePrime(n, 2));  // so only the Lucas half can reject it
        EXPECT_FALSE(tul::isPrimeU128(n));
    }
    // Chernick numbers whose factors are all prime, strong pseudoprimes or not.
    int checked = 0;
    for (uint64_t k = 1000000000; checked < 40; ++k) {
        const u128 a = 6 * u128{k} + 1;
        const u128 b = 12 * u128{k} + 1;
        const u128 c = 18 * u128{k} + 1;
        if (!referenceIsPrime(a) || !referenceIsPrime(b) || !referenceIsPrime(c)) continue;
        ++checked;
        ASSERT_EQ(powMod(2, a * b * c - 1, a * b * c), 1u);  // a Fermat pseudoprime, as a Carmichael number is
        EXPECT_FALSE(tul::isPrimeU128(a * b * c));
    }
}

TEST(U128PrimalityTest, MatchesReferenceOnPrimesSquaresAndRandomValues) {
    Random random;
    const std::vector<u128> primes = {kTwoTo64 + 13, kAllOnes - 158, (u128{1} << 89) - 1, (u128{1} << 107) - 1,
                                      (u128{1} << 127) - 1};
    for (const u128 p : primes) EXPECT_TRUE(tul::isPrimeU128(p));
    for (int i = 0; i < 3000; ++i) {
        const u128 n = random.ofBits(65 + i % 64) | 1;
        ASSERT_EQ(tul::isPrimeU128(n), referenceIsPrime(n));
    }
    for (int i = 0; i < 100; ++i) {
        const u128 p = random.primeOfBits(65 + i % 63);
        ASSERT_TRUE(tul::isPrimeU128(p));
        const u128 q = random.primeOfBits(33 + i % 31);
        ASSERT_FALSE(tul::isPrimeU128(q * q));
        if (p >> 96 == 0) {
            ASSERT_FALSE(tul::isPrimeU128(p * (q >> 1 | 1)));
        }
    }
    // Below 2^64 it answers as the one-word test.
    for (const uint64_t n : {uint64_t{2}, uint64_t{97}, uint64_t{3215031751}, ~uint64_t{0} - 58})
        EXPECT_EQ(tul::isPrimeU128(n), tul::test::referenceIsPrime(n));
}

// The table must multiply back to n, hold primes in increasing order, and
// equal the primes n was built from.
void expectFactorisation(u128 n, std::vector<u128> primes) {
    std::sort(primes.begin(), primes.end());
    const tul::FactorTableU128 table = tul::factorizeU128(n);
    std::vector<u128> got;
    for (int i = 0; i < table.count; ++i) {
        if (i > 0) {
            ASSERT_LT(table.prime[i - 1], table.prime[i]);
        }
        for (int e = 0; e < table.exponent[i]; ++e) got.push_back(table.prime[i]);
    }
    ASSERT_EQ(got, primes);
}

TEST(U128FactorizeTest, FactorsProductsOfPrimesFromTablesAndPowers) {
    Random random;
    for (int i = 0; i < 300; ++i) {
        // Primes of the trial table's range, of rho's and of one word, until the product has two words.
        std::vector<u128> primes;
        u128 n = 1;
        for (;;) {
            const int bits = 2 + static_cast<int>(random.next() % (i % 3 == 0 ? 64 : 36));
            const u128 p = bits == 2 ? 2 : random.primeOfBits(bits);
            if (n > kAllOnes / p) break;
            n *= p;
            primes.push_back(p);
        }
        if (n >> 64 == 0) continue;
        expectFactorisation(n, primes);
    }
    // Powers, and powers times a large prime.
    const u128 p64 = kTwoTo64 - 59;
    expectFactorisation(u128{1} << 127, std::vector<u128>(127, 2));
    expectFactorisation(kAllOnes, {3, 5, 17, 257, 641, 65537, 274177, 6700417, 67280421310721});
    expectFactorisation(p64 * p64, {p64, p64});
    const u128 p42 = random.primeOfBits(42);
    expectFactorisation(p42 * p42 * p42, {p42, p42, p42});
    expectFactorisation(u128{8167} * 8167 * 8167 * 8167 * 8167 * 8167 * 8167 * 8167 * 8167, std::vector<u128>(9, 8167));
    const u128 p25 = random.primeOfBits(25);
    expectFactorisation(p25 * p25 * p25 * p25 * p25 * 3, {3, p25, p25, p25, p25, p25});
    expectFactorisation((u128{1} << 127) - 1, {(u128{1} << 127) - 1});
    for (const u128 n : kStrongPseudoprimesToBaseTwo) {
        const tul::FactorTableU128 table = tul::factorizeU128(n);
        u128 product = 1;
        for (int i = 0; i < table.count; ++i) {
            ASSERT_TRUE(referenceIsPrime(table.prime[i]));
            for (int e = 0; e < table.exponent[i]; ++e) product *= table.prime[i];
        }
        ASSERT_EQ(product, n);
    }
}

// Stage 1's chains for primes up to the largest B1, found at run time for
// two words, against the plain ladder on the same points: the same x.
TEST(U128FactorizeTest, LucasChainsOfLargePrimesMultiplyAsTheLadder) {
    using Lanes = tul::ecm::U128Lanes;
    using Points = tul::ecm::Points<Lanes>;
    const Lanes::Modulus m = Lanes::broadcast(tul::makeMontgomeryU128((u128{1} << 127) - 1));
    const tul::ecm::CurveFractions<Lanes> fractions = tul::ecm::fractionsOfBatch<Lanes>(m, 100);
    Lanes::Residues inverse = fractions.denominators;
    Lanes::Residues totals;
    ASSERT_TRUE(tul::ecm::invertAll<Lanes>(m, &inverse, 1, totals));
    const tul::ecm::Curves<Lanes> curves = tul::ecm::curvesFromInverse<Lanes>(m, fractions, inverse);
    const Points p{curves.baseX, Lanes::one(m)};
    auto ladder = [&](uint64_t k) {
        Points low = p;
        Points high = tul::ecm::doubled<Lanes>(m, p, curves.a24);
        for (int bit = 62 - tul::countLeadingZeros(k); bit >= 0; --bit) {
            if ((k >> bit) & 1) {
                low = tul::ecm::added<Lanes>(m, low, high, p);
                high = tul::ecm::doubled<Lanes>(m, high, curves.a24);
            } else {
                high = tul::ecm::added<Lanes>(m, low, high, p);
                low = tul::ecm::doubled<Lanes>(m, low, curves.a24);
            }
        }
        return low;
    };
    int checked = 0;
    for (uint64_t prime = 17; prime <= 50000; prime += 2) {
        if (!tul::test::referenceIsPrime(prime) || (prime > 2000 && prime % 97 != 3)) continue;
        const tul::ecm::LucasChain chain = tul::ecm::cheapestChain(prime);
        if (chain.cost >= 1 << 30) continue;  // no chain: stage 1 takes the ladder
        const Points byChain = tul::ecm::timesByChain<Lanes>(m, p, curves.a24, chain);
        const Points byLadder = ladder(prime);
        const auto left = Lanes::toPlain(m, Lanes::mul(m, byChain.x, byLadder.z));
        const auto right = Lanes::toPlain(m, Lanes::mul(m, byLadder.x, byChain.z));
        ASSERT_EQ(left, right) << prime;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST(U128FactorizeTest, EcmSplitsProductsOfTwoLargePrimes) {
    Random random;
    for (int i = 0; i < 24; ++i) {
        const int bits = 40 + i;
        const u128 p = random.primeOfBits(bits);
        const u128 q = random.primeOfBits(128 - bits - static_cast<int>(i % 2));
        const u128 factor = tul::findFactorEcmU128(p * q);
        ASSERT_TRUE(factor == p || factor == q) << "bits " << bits;
    }
    // Three primes of 42 bits, and a 64-bit prime squared times another.
    const u128 a = random.primeOfBits(42);
    const u128 b = random.primeOfBits(42);
    const u128 c = random.primeOfBits(42);
    expectFactorisation(a * b * c, {a, b, c});
    const u128 d = random.primeOfBits(40);
    const u128 e = random.primeOfBits(44);
    expectFactorisation(d * d * e, {d, d, e});
}

// What a watcher sees: the stage the pipeline ended in, ECM's last bound
// among its levels and a curve count in whole batches of lanes, and the same
// table as without one.
TEST(U128FactorizeTest, ProgressRecordsTheStagesAndCurves) {
    Random random;
    struct Case {
        u128 n;
        tul::ProgressStage last;
        bool curves;
    };
    const u128 p = random.primeOfBits(48);
    const u128 q = random.primeOfBits(70);
    const Case cases[] = {
        {p * q, tul::ProgressStage::primality, true},  // ECM splits it, then each part is tested
        // Below 80 bits the sieve splits a balanced product with no curve;
        // both parts have one word, which the pipeline hands on untested.
        {random.primeOfBits(38) * random.primeOfBits(39), tul::ProgressStage::sieve, false},
        {(u128{1} << 127) - 1, tul::ProgressStage::primality, false},
        {p * p * 65537, tul::ProgressStage::powers, false},  // rho finds 65537, then p^2 is a square
        {(u128{1} << 100), tul::ProgressStage::trialDivision, false},
    };
    for (const Case& c : cases) {
        tul::Progress progress;
        const tul::FactorTableU128 watched = tul::factorizeU128(c.n, &progress);
        const tul::FactorTableU128 plain = tul::factorizeU128(c.n);
        ASSERT_EQ(watched.count, plain.count);
        for (int i = 0; i < plain.count; ++i) {
            EXPECT_EQ(watched.prime[i], plain.prime[i]);
            EXPECT_EQ(watched.exponent[i], plain.exponent[i]);
        }
        EXPECT_EQ(progress.stage.load(), static_cast<int>(c.last));
        const uint64_t curves = progress.curves.load();
        EXPECT_EQ(curves > 0, c.curves);
        EXPECT_EQ(curves % tul::ecm::U128Lanes::kLanes, 0U);
        if (c.curves) {
            const uint64_t bound = progress.bound.load();
            EXPECT_TRUE(std::any_of(std::begin(tul::kEcmLevelsU128), std::end(tul::kEcmLevelsU128),
                                    [bound](const tul::EcmLevelU128& level) { return uint64_t(level.b1) == bound; }))
                << bound;
        }
    }
}

}  // namespace

#endif
