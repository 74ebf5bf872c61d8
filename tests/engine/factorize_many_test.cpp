// Many values at once against the definition of a factorisation: each table
// is increasing, of primes (by an independent test), whose product is the
// value. The values mix every size and shape that the lanes must sort, share
// and refill: two, three and repeated large primes, values that leave ECM at
// once and values that need many curves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/factor_table.hpp"
#include "factor/factorize_many.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

uint64_t primeOfBits(tul::test::Xorshift& words, int bits) {
    return tul::test::primeAtOrAbove((uint64_t{1} << (bits - 1)) | (words.next() & ((uint64_t{1} << (bits - 1)) - 1)));
}

std::vector<uint64_t> mixedValues() {
    std::vector<uint64_t> values;
    tul::test::Xorshift words(2026);
    for (int i = 0; i < 300; ++i) {
        switch (i % 10) {
            case 0: values.push_back(words.next()); break;
            case 1: values.push_back(words.next() >> (i % 23)); break;
            case 2: values.push_back(primeOfBits(words, 32) * primeOfBits(words, 32)); break;  // from 2^62 on
            case 3: values.push_back(primeOfBits(words, 31) * primeOfBits(words, 31)); break;
            case 4: values.push_back(primeOfBits(words, 21) * primeOfBits(words, 42)); break;
            case 5: values.push_back(primeOfBits(words, 21) * primeOfBits(words, 21) * primeOfBits(words, 21)); break;
            case 6: {
                const uint64_t p = primeOfBits(words, 20);
                values.push_back(p * p * primeOfBits(words, 22));
                break;
            }
            case 7: values.push_back(primeOfBits(words, 22) * primeOfBits(words, 23)); break;  // ECM's smallest sizes
            case 8: values.push_back(primeOfBits(words, 27) * primeOfBits(words, 28) * 6); break;
            default: values.push_back(primeOfBits(words, 63)); break;
        }
    }
    values.push_back(2);
    values.push_back(~uint64_t{0});
    return values;
}

void expectFactorisation(uint64_t n, const tul::FactorTable& table, int count) {
    uint64_t product = 1;
    uint64_t previous = 1;
    for (int slot = 1; slot <= count; ++slot) {
        ASSERT_GT(table.prime[slot], previous) << n;
        ASSERT_TRUE(tul::test::referenceIsPrime(table.prime[slot])) << n << ": " << table.prime[slot];
        ASSERT_GE(table.exponent[slot], 1u) << n;
        for (uint64_t e = 0; e < table.exponent[slot]; ++e) {
            ASSERT_LE(product, n / table.prime[slot]) << n;  // no product past n, so none that wraps
            product *= table.prime[slot];
        }
        previous = table.prime[slot];
    }
    EXPECT_EQ(product, n) << n;
}

TEST(FactorizeManyTest, GivesEveryValueItsFactorisation) {
    const std::vector<uint64_t> values = mixedValues();
    std::vector<tul::FactorTable> tables(values.size());
    std::vector<int> counts(values.size(), -1);
    tul::factorizeMany(values.data(), static_cast<int>(values.size()), tables.data(), counts.data());
    for (size_t i = 0; i < values.size(); ++i) expectFactorisation(values[i], tables[i], counts[i]);
}

// One at a time, and none at all, through the same entry.
TEST(FactorizeManyTest, TakesOneValueAndNone) {
    const uint64_t value = 4294967291u * uint64_t{4294967279u};
    tul::FactorTable table;
    int count = -1;
    tul::factorizeMany(&value, 1, &table, &count);
    expectFactorisation(value, table, count);
    tul::factorizeMany(nullptr, 0, nullptr, nullptr);
}

}  // namespace
