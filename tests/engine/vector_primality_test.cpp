// The primality test of many values on the vector lanes against isPrime and an
// independent Miller-Rabin: on the composites that fool one of its two tests
// (base-2 strong pseudoprimes, Lucas pseudoprimes, Carmichael numbers, squares
// of primes), on every value of whole ranges at the edges of the lanes'
// arithmetic, and on lanes that mix primes and composites in groups of every
// length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/arith/wide_multiply.hpp"
#include "factor/cpu/cpu_features.hpp"
#include "factor/primality/primality.hpp"
#include "factor/primality/primality_avx512.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

#if TUL_VECTOR_LANES

constexpr const char* kNoVectorLanes = "vector lanes skipped: this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA";

std::vector<bool> vectorAnswers(const std::vector<uint64_t>& values) {
    std::vector<uint8_t> prime(values.size() + 1, 2);  // one past the end, to see a write beyond count
    static_assert(sizeof(bool) == sizeof(uint8_t));
    tul::vec::testPrimality(values.data(), static_cast<int>(values.size()), reinterpret_cast<bool*>(prime.data()));
    EXPECT_EQ(prime.back(), 2) << "a write past the last value";
    std::vector<bool> answers;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_LE(prime[i], 1) << "no answer for " << values[i];
        answers.push_back(prime[i] == 1);
    }
    return answers;
}

void expectScalarAnswers(const std::vector<uint64_t>& values) {
    const std::vector<bool> answers = vectorAnswers(values);
    for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(answers[i], tul::isPrime(values[i])) << values[i];
}

bool isPrimeByTrial(uint64_t n) {
    if (n < 2) return false;
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// Chernick's Carmichael numbers (6k + 1)(12k + 1)(18k + 1), the largest that
// fit 64 bits.
std::vector<uint64_t> chernickCarmichaelNumbers() {
    std::vector<uint64_t> found;
    for (uint64_t k = 240000; found.size() < 6 && k > 0; --k) {
        const uint64_t a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
        const tul::u128 product = tul::u128{a} * b * c;
        if (product >> 64 != 0) continue;
        if (isPrimeByTrial(a) && isPrimeByTrial(b) && isPrimeByTrial(c))
            found.push_back(static_cast<uint64_t>(product));
    }
    return found;
}

std::vector<uint64_t> hardValues() {
    std::vector<uint64_t> values = {
        // Strong pseudoprimes to base 2, the last two to every base up to 23 and up to 11.
        2047, 3277, 4033, 4681, 8321, 15841, 29341, 42799, 49141, 52633, 65281, 74665, 80581, 85489, 88357, 90751,
        3215031751u, 3825123056546413051u, 2152302898747u,
        // The Fermat number 2^32 + 1, a strong pseudoprime to base 2.
        (uint64_t{1} << 32) + 1,
        // Extra strong Lucas pseudoprimes (P = 3, 4, ...): composite for the
        // strong test alone.
        989, 3239, 5777, 10877, 27971, 29681, 30739, 31631, 39059, 72389, 73919, 75077,
        // Carmichael numbers.
        561, 1105, 1729, 2465, 2821, 6601, 8911, 41041, 321197185, 5394826801u,
        // Squares and a cube of primes, at 2^32, 2^52 and 2^64; twin-prime products.
        4294967291u * uint64_t{4294967291u}, 67108859u * uint64_t{67108859u}, 2642239u * uint64_t{2642239u} * 2642239u,
        121, 169, 65521u * uint64_t{65521u}, 4294967291u * uint64_t{4294967293u}, 4294967029u * uint64_t{4294967031u},
        // The largest primes below 2^64 and 2^63, and primes at 2^52.
        18446744073709551557u, 18446744073709551533u, 9223372036854775783u, 4503599627370449u, 4503599627370517u,
        // Small values.
        0, 1, 2, 3, 4, 5, 7, 9, 11, 25, 49, 63, 64, 113, 119, 120, 127};
    // Composite Mersenne numbers 2^p - 1, p prime: each a strong pseudoprime to base 2.
    for (int p : {11, 23, 29, 37, 41, 43, 47, 53, 59}) values.push_back((uint64_t{1} << p) - 1);
    for (uint64_t carmichael : chernickCarmichaelNumbers()) values.push_back(carmichael);
    return values;
}

TEST(VectorPrimalityTest, AnswersTheHardValuesAsAnIndependentTest) {
    if (!tul::cpuHasVectorLanes()) GTEST_SKIP() << kNoVectorLanes;
    const std::vector<uint64_t> values = hardValues();
    const std::vector<bool> answers = vectorAnswers(values);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(answers[i], tul::test::referenceIsPrime(values[i])) << values[i];
        EXPECT_EQ(answers[i], tul::isPrime(values[i])) << values[i];
    }
}

// Every value of each range: all below 2^20 (each pseudoprime of either test
// there among them), and the ranges at 2^32, 2^52 (the low limb's edge), 2^63
// and 2^64.
TEST(VectorPrimalityTest, MatchesIsPrimeOnEveryValueOfEachRange) {
    if (!tul::cpuHasVectorLanes()) GTEST_SKIP() << kNoVectorLanes;
    struct Range {
        uint64_t first;
        uint64_t count;
    };
    const Range ranges[] = {{0, uint64_t{1} << 20},
                            {(uint64_t{1} << 32) - 4096, 8192},
                            {(uint64_t{1} << 52) - 4096, 8192},
                            {(uint64_t{1} << 63) - 4096, 8192},
                            {0 - (uint64_t{1} << 15), uint64_t{1} << 15}};
    for (const Range& range : ranges) {
        std::vector<uint64_t> values;
        for (uint64_t i = 0; i < range.count; ++i) values.push_back(range.first + i);
        expectScalarAnswers(values);
    }
}

// Lanes that mix primes and composites of every size, in groups of every
// length up to a few registers past the lanes' group (fewer values than lanes
// among them) and from every offset of the list.
TEST(VectorPrimalityTest, MatchesIsPrimeOnMixedGroupsOfEveryLength) {
    if (!tul::cpuHasVectorLanes()) GTEST_SKIP() << kNoVectorLanes;
    tul::test::Xorshift words(17);
    std::vector<uint64_t> mixed;
    for (int i = 0; i < 200; ++i) {
        const uint64_t value = words.next() >> (i % 40);
        mixed.push_back(i % 2 == 0 ? tul::test::primeAtOrAbove(value) : value);
    }
    for (size_t length = 1; length <= 70; ++length) {
        for (size_t offset = 0; offset + length <= mixed.size(); offset += 37) {
            expectScalarAnswers(std::vector<uint64_t>(mixed.begin() + static_cast<std::ptrdiff_t>(offset),
                                                      mixed.begin() + static_cast<std::ptrdiff_t>(offset + length)));
        }
    }
}

#else

TEST(VectorPrimalityTest, SkippedWithoutVectorLanes) {
    GTEST_SKIP() << "vector lanes skipped: this build has no AVX-512 code (only g++ and clang++ on x86-64, not on "
                    "Windows, have it)";
}

#endif

}  // namespace
