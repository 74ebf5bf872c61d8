// tul-factor against coreutils `factor` on values of 65 to 128 bits: random
// ones, products of two and three primes, prime powers, primes, and the
// stretches just above 2^64 and just below 2^128, and balanced products up
// to 96 bits. The sets stay where factor's own two-word rho ends in a
// second or so: it takes minutes on a product of two 64-bit primes, which
// the engine's tests cover alone.
#include <gtest/gtest.h>

#include "factor/arith/u128.hpp"

#if TUL_U128

#include <map>
#include <string>
#include <vector>

#include "tests/support/reference_prime_u128.hpp"
#include "tests/support/run_program.hpp"

namespace {

using tul::u128;

std::string decimal(u128 value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// Each value's line from both programs. factor 9.1 writes the lines of values
// from 2^127 on out of order (they bypass its output buffer), so its lines
// are matched by their value; ours must come in the order of the input.
void expectSameAsFactor(const std::vector<u128>& values) {
    std::string input;
    for (const u128 value : values) input += decimal(value) + "\n";
    const tul::test::ProgramRun ours = tul::test::runWithPipes(TUL_BATCH_PATH, input);
    const tul::test::ProgramRun reference = tul::test::runWithPipes(FACTOR_PATH, input);
    ASSERT_EQ(reference.exitStatus, 0);
    EXPECT_EQ(ours.exitStatus, 0);
    std::map<std::string, std::string> referenceLines;
    for (size_t at = 0; at < reference.output.size();) {
        const size_t end = reference.output.find('\n', at);
        const std::string line = reference.output.substr(at, end - at);
        referenceLines[line.substr(0, line.find(':'))] = line;
        at = end + 1;
    }
    size_t at = 0;
    for (const u128 value : values) {
        const size_t end = ours.output.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "output ends early";
        ASSERT_EQ(ours.output.substr(at, end - at), referenceLines[decimal(value)]);
        at = end + 1;
    }
    EXPECT_EQ(at, ours.output.size()) << "extra output";
}

TEST(TwoWordVersusFactorTest, RandomValuesOf65To100Bits) {
    tul::test::Random random;
    std::vector<u128> values;
    values.reserve(400);
    for (int i = 0; i < 400; ++i) values.push_back(random.ofBits(65 + i % 36));
    expectSameAsFactor(values);
}

// Up to 128 bits, with at most one prime above 40 bits.
TEST(TwoWordVersusFactorTest, ProductsOfTwoAndThreePrimes) {
    tul::test::Random random;
    std::vector<u128> values;
    for (int i = 0; i < 150; ++i) {
        const int small = 20 + i % 21;
        values.push_back(random.primeOfBits(small) * random.primeOfBits(65 - small + i % 64));
    }
    for (int i = 0; i < 100; ++i) {
        values.push_back(random.primeOfBits(22 + i % 19) * random.primeOfBits(22 + (i * 7) % 19) *
                         random.primeOfBits(22 + (i * 3) % 19));
    }
    expectSameAsFactor(values);
}

TEST(TwoWordVersusFactorTest, PrimePowersAndPrimes) {
    tul::test::Random random;
    std::vector<u128> values;
    for (int bits = 33; bits <= 40; ++bits) values.push_back(random.primeOfBits(bits) * random.primeOfBits(bits));
    for (int bits = 33; bits <= 40; ++bits) {
        const u128 p = random.primeOfBits(bits);
        values.push_back(p * p);
        values.push_back(p * p * p);
    }
    for (int bits = 17; bits <= 25; ++bits) {
        const u128 p = random.primeOfBits(bits);
        values.push_back(p * p * p * p * p);
    }
    values.push_back(u128{1} << 127);
    values.push_back(u128{3} * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 *
                     3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 *
                     3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3);
    for (int bits = 65; bits <= 128; ++bits) values.push_back(random.primeOfBits(bits));
    expectSameAsFactor(values);
}

// Balanced products, which the engine splits by the sieve: up to 96 bits,
// where factor takes about half a second a value.
TEST(TwoWordVersusFactorTest, BalancedProductsOf66To96Bits) {
    tul::test::Random random;
    std::vector<u128> values;
    for (int bits = 66; bits <= 96; bits += 2) {
        values.push_back(random.primeOfBits(bits / 2) * random.primeOfBits(bits - bits / 2));
    }
    expectSameAsFactor(values);
}

TEST(TwoWordVersusFactorTest, JustAboveTwoToTheSixtyFourAndBelowTwoToThe128) {
    std::vector<u128> values;
    values.reserve(2020);
    for (int i = 0; i < 2000; ++i) values.push_back((u128{1} << 64) + i);
    for (int i = 0; i < 20; ++i) values.push_back(~u128{0} - i);
    expectSameAsFactor(values);
}

}  // namespace

#endif
