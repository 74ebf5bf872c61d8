// The eight-lane IFMA arithmetic lane by lane against 128-bit remainders, on
// moduli of every size from 2 to 64 bits and on operands at the edges of the
// ranges that its header promises.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "factor/arith/wide_multiply.hpp"
#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/vector_target.hpp"
#include "tests/support/xorshift.hpp"

#if TUL_VECTOR_LANES
TUL_VECTOR_TARGET_BEGIN
#include "factor/arith/montgomery_avx512.hpp"
TUL_VECTOR_TARGET_END
#endif

namespace {

#if TUL_VECTOR_LANES

using tul::u128;
using tul::vec::kLanes;
using Plain = tul::vec::Plain;
using Wide = std::array<u128, kLanes>;

TUL_VECTOR_TARGET_BEGIN
// The helpers run the vector code and hand back plain values, so that the
// tests themselves are compiled for any CPU.
Wide toWide(const tul::vec::Residues& x) {
    alignas(64) std::array<uint64_t, kLanes> low;
    alignas(64) std::array<uint64_t, kLanes> high;
    _mm512_store_si512(low.data(), x.low);
    _mm512_store_si512(high.data(), x.high);
    Wide wide;
    for (int k = 0; k < kLanes; ++k) wide[k] = u128{low[k]} | (u128{high[k]} << 52);
    return wide;
}

enum class Operation { mul, add, sub };

[[gnu::noinline]] Wide rawOperation(Operation operation, const Plain& n, const Wide& a, const Wide& b) {
    const tul::vec::Modulus m = tul::vec::makeModulus(n);
    const tul::vec::Residues x = tul::vec::fromWide(a);
    const tul::vec::Residues y = tul::vec::fromWide(b);
    switch (operation) {
        case Operation::mul: return toWide(tul::vec::mul(m, x, y));
        case Operation::add: return toWide(tul::vec::add(m, x, y));
        case Operation::sub: return toWide(tul::vec::sub(m, x, y));
    }
    return {};
}

// a b mod n through the form: in, one product, out.
[[gnu::noinline]] Plain plainProduct(const Plain& n, const Plain& a, const Plain& b) {
    const tul::vec::Modulus m = tul::vec::makeModulus(n);
    return tul::vec::toPlain(m, tul::vec::mul(m, tul::vec::fromPlain(m, a), tul::vec::fromPlain(m, b)));
}

[[gnu::noinline]] Plain plainSigned(const Plain& n, const std::array<int64_t, kLanes>& values) {
    const tul::vec::Modulus m = tul::vec::makeModulus(n);
    return tul::vec::toPlain(m, tul::vec::fromSigned(m, values));
}

// Two registers at once, each with its own moduli, as the ECM lanes take
// them.
[[gnu::noinline]] std::array<Plain, 2> laneInverses(const std::array<Plain, 2>& n, const std::array<Plain, 2>& a) {
    const tul::vec::Modulus first = tul::vec::makeModulus(n[0]);
    const tul::vec::Modulus second = tul::vec::makeModulus(n[1]);
    return tul::vec::inverses<2>({&first, &second}, a);
}

[[gnu::noinline]] Plain plainOne(const Plain& n) {
    const tul::vec::Modulus m = tul::vec::makeModulus(n);
    return tul::vec::toPlain(m, m.one);
}
TUL_VECTOR_TARGET_END

bool skipped() { return !tul::cpuHasVectorLanes(); }
#define TUL_SKIP_WITHOUT_IFMA() \
    if (skipped()) GTEST_SKIP() << "vector lanes skipped: this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA"

// Odd moduli of every bit length from 2 to 64: 2^b - 1, 2^(b-1) + 1 and a
// few between, and the largest odd values below 2^64.
std::vector<uint64_t> testModuli() {
    std::vector<uint64_t> moduli;
    tul::test::Xorshift words(0x9e3779b97f4a7c15u);
    for (int bits = 2; bits <= 64; ++bits) {
        const uint64_t top = uint64_t{1} << (bits - 1);
        const uint64_t all = bits == 64 ? ~uint64_t{0} : (top << 1) - 1;
        moduli.push_back(all);
        moduli.push_back(top + 1);
        for (int i = 0; i < 6; ++i) moduli.push_back((top | (words.next() & (top - 1))) | 1);
    }
    moduli.push_back(~uint64_t{0} - 2);
    moduli.push_back(~uint64_t{0} - 58);  // 2^64 - 59, the largest 64-bit prime
    return moduli;
}

// Eight lanes of moduli taken in turn from the list, so that every lane sees
// every modulus next to others of other sizes.
Plain laneModuli(const std::vector<uint64_t>& moduli, size_t first) {
    Plain n;
    for (int k = 0; k < kLanes; ++k) n[k] = moduli[(first + static_cast<size_t>(k) * 37) % moduli.size()];
    return n;
}

// x mod n from a value below 2^128.
uint64_t reduce(u128 x, uint64_t n) { return static_cast<uint64_t>(x % n); }

uint64_t mulMod(uint64_t a, uint64_t b, uint64_t n) { return static_cast<uint64_t>(u128{a} * b % n); }

// A factor below the bound: random, or at an edge of the ranges that the
// arithmetic meets (0, n - 1, n, 2n - 1, the largest allowed).
u128 operand(tul::test::Xorshift& words, uint64_t n, int edge) {
    const u128 bound = u128{n} << tul::vec::kFactorBoundShift;
    switch (edge) {
        case 0: return 0;
        case 1: return n - 1;
        case 2: return n;
        case 3: return 2 * u128{n} - 1;
        case 4: return bound - 1;
        case 5: return (u128{words.next()} << 32 | words.next()) % bound;
        default: return (u128{words.next()} << 32 | words.next()) % (2 * u128{n});
    }
}

TEST(VectorMontgomeryTest, ProductsMatchRemaindersBelowTwiceTheModulus) {
    TUL_SKIP_WITHOUT_IFMA();
    const std::vector<uint64_t> moduli = testModuli();
    tul::test::Xorshift words(12345);
    int checked = 0;
    for (int round = 0; round < 125000; ++round) {
        const Plain n = laneModuli(moduli, static_cast<size_t>(round));
        Wide a, b;
        for (int k = 0; k < kLanes; ++k) {
            a[k] = operand(words, n[k], static_cast<int>(words.next() % 9));
            b[k] = operand(words, n[k], static_cast<int>(words.next() % 9));
        }
        const Wide r = rawOperation(Operation::mul, n, a, b);
        for (int k = 0; k < kLanes; ++k) {
            // r 2^104 = a b (mod n), and r below 2n with no final subtraction.
            const uint64_t rTimesR = mulMod(reduce(r[k], n[k]), reduce(u128{1} << 104, n[k]), n[k]);
            const uint64_t expected = mulMod(reduce(a[k], n[k]), reduce(b[k], n[k]), n[k]);
            ASSERT_EQ(rTimesR, expected) << "n " << n[k] << " lane " << k;
            ASSERT_LT(r[k], 2 * u128{n[k]}) << "n " << n[k] << " lane " << k;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 1000000);
}

TEST(VectorMontgomeryTest, SumsAndDifferencesAreExactAndKeepTheirLimbs) {
    TUL_SKIP_WITHOUT_IFMA();
    const std::vector<uint64_t> moduli = testModuli();
    tul::test::Xorshift words(777);
    for (int round = 0; round < 20000; ++round) {
        const Plain n = laneModuli(moduli, static_cast<size_t>(round));
        Wide a, b;
        for (int k = 0; k < kLanes; ++k) {
            a[k] = operand(words, n[k], static_cast<int>(words.next() % 9));
            // A subtrahend anywhere below 16 n, the edges included.
            const u128 limit = u128{n[k]} << tul::vec::kDifferenceOffsetShift;
            b[k] = round % 3 == 0 ? limit - 1 : (u128{words.next()} << 32 | words.next()) % limit;
        }
        const Wide sum = rawOperation(Operation::add, n, a, b);
        const Wide difference = rawOperation(Operation::sub, n, a, b);
        for (int k = 0; k < kLanes; ++k) {
            ASSERT_EQ(sum[k], a[k] + b[k]) << "n " << n[k];
            ASSERT_EQ(difference[k], a[k] + (u128{n[k]} << tul::vec::kDifferenceOffsetShift) - b[k]) << "n " << n[k];
        }
    }
}

TEST(VectorMontgomeryTest, PlainValuesGoInAndComeOutReduced) {
    TUL_SKIP_WITHOUT_IFMA();
    const std::vector<uint64_t> moduli = testModuli();
    tul::test::Xorshift words(4242);
    for (int round = 0; round < 20000; ++round) {
        const Plain n = laneModuli(moduli, static_cast<size_t>(round));
        Plain a, b;
        std::array<int64_t, kLanes> small;
        for (int k = 0; k < kLanes; ++k) {
            const uint64_t edges[] = {0, 1, n[k] - 1, n[k], n[k] + 1, ~uint64_t{0}, words.next()};
            a[k] = edges[words.next() % 7];
            b[k] = edges[words.next() % 7];
            small[k] = static_cast<int64_t>(words.next() >> 2) * (round % 2 == 0 ? 1 : -1) >> (round % 60);
        }
        const Plain product = plainProduct(n, a, b);
        const Plain signedForm = plainSigned(n, small);
        const Plain one = plainOne(n);
        for (int k = 0; k < kLanes; ++k) {
            ASSERT_EQ(product[k], mulMod(a[k] % n[k], b[k] % n[k], n[k])) << "n " << n[k];
            const uint64_t magnitude =
                small[k] < 0 ? 0 - static_cast<uint64_t>(small[k]) : static_cast<uint64_t>(small[k]);
            const uint64_t expected = small[k] < 0 ? (n[k] - magnitude % n[k]) % n[k] : magnitude % n[k];
            ASSERT_EQ(signedForm[k], expected) << "n " << n[k] << " value " << small[k];
            ASSERT_EQ(one[k], 1 % n[k]) << "n " << n[k];
        }
    }
}

uint64_t gcdOf(uint64_t a, uint64_t b) {
    while (b != 0) {
        const uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Every lane of two registers against the definition: a x = 1 mod n, or 0
// where a and n share a factor (0 itself among them). The second register's
// moduli are another lane's turn of the list.
TEST(VectorMontgomeryTest, InversesInEveryLane) {
    TUL_SKIP_WITHOUT_IFMA();
    const std::vector<uint64_t> moduli = testModuli();
    tul::test::Xorshift words(99);
    for (int round = 0; round < 20000; ++round) {
        const std::array<Plain, 2> n = {laneModuli(moduli, static_cast<size_t>(round)),
                                        laneModuli(moduli, static_cast<size_t>(round) + 3)};
        std::array<Plain, 2> a;
        for (int p = 0; p < 2; ++p) {
            for (int k = 0; k < kLanes; ++k) {
                const uint64_t edges[] = {
                    0, 1, 2, n[p][k] - 1, n[p][k] - 2, 3, words.next() % n[p][k], words.next() % n[p][k]};
                a[p][k] = edges[words.next() % 8] % n[p][k];
            }
        }
        const std::array<Plain, 2> inverse = laneInverses(n, a);
        for (int p = 0; p < 2; ++p) {
            for (int k = 0; k < kLanes; ++k) {
                if (gcdOf(a[p][k], n[p][k]) != 1 || n[p][k] == 1) {
                    ASSERT_EQ(inverse[p][k], 0u) << a[p][k] << " mod " << n[p][k];
                } else {
                    ASSERT_LT(inverse[p][k], n[p][k]);
                    ASSERT_EQ(mulMod(a[p][k], inverse[p][k], n[p][k]), 1 % n[p][k]) << a[p][k] << " mod " << n[p][k];
                }
            }
        }
    }
}

#else

TEST(VectorMontgomeryTest, SkippedWithoutVectorLanes) {
    GTEST_SKIP() << "vector lanes skipped: this build has no AVX-512 code (only g++ and clang++ on x86-64, not on "
                    "Windows, have it)";
}

#endif

}  // namespace
