// Hart's method and the 32-bit rho alone, on the rests below 2^32 that they
// split: products of two primes from 2053 on (none below 2^11 divides them),
// built from a sieve, so the factors each must find are known.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/small/factorize_small.hpp"
#include "factor/small/hart.hpp"
#include "factor/small/pollard_rho.hpp"

namespace {

constexpr uint64_t kLeastPrime = 2053;  // the first prime past the trial division below 2^32
constexpr uint64_t kTwoTo32 = uint64_t{1} << 32;

// The primes from kLeastPrime to 2^21, by a sieve.
std::vector<uint64_t> primesOfTheRange() {
    constexpr uint64_t kLimit = uint64_t{1} << 21;
    std::vector<bool> composite(kLimit);
    std::vector<uint64_t> primes;
    for (uint64_t k = 2; k < kLimit; ++k) {
        if (composite[k]) continue;
        if (k >= kLeastPrime) primes.push_back(k);
        for (uint64_t multiple = k * k; multiple < kLimit; multiple += k) composite[multiple] = true;
    }
    return primes;
}

struct Product {
    uint64_t p;
    uint64_t q;  // p <= q, p * q < 2^32
};

struct ProductClass {
    const char* name;
    std::vector<Product> products;
    // How many Hart's method may give up on, measured with some room: it gives
    // up on about one product in 2000 overall, and never when the factors are
    // close enough for Fermat's first step.
    size_t mostHartFailures;
};

std::vector<ProductClass> productClasses() {
    const std::vector<uint64_t> primes = primesOfTheRange();
    std::vector<uint64_t> below16;  // the primes below 2^16
    for (const uint64_t p : primes) {
        if (p < (1u << 16)) below16.push_back(p);
    }
    ProductClass squares{"squares", {}, 0};
    ProductClass nearSquares{"near-squares", {}, 0};
    ProductClass nearTwoTo16{"both factors near 2^16", {}, 0};
    ProductClass unbalanced{"one factor near 2^11", {}, 8};
    ProductClass spread{"factors spread over the range", {}, 25};
    for (size_t i = 0; i + 1 < below16.size(); i += 5) {
        squares.products.push_back({below16[i], below16[i]});
        nearSquares.products.push_back({below16[i], below16[i + 1]});
    }
    for (size_t i = below16.size() - 40; i < below16.size(); ++i) {
        for (size_t j = i + 1; j < below16.size(); ++j) nearTwoTo16.products.push_back({below16[i], below16[j]});
    }
    // Each p with the largest prime q that keeps p q below 2^32.
    size_t top = primes.size() - 1;
    for (size_t i = 0; i < below16.size(); ++i) {
        const uint64_t p = below16[i];
        while (p * primes[top] >= kTwoTo32) --top;
        if (i < 100) unbalanced.products.push_back({p, primes[top]});
        if (i % 5 == 0) spread.products.push_back({p, primes[top]});
    }
    return {squares, nearSquares, nearTwoTo16, unbalanced, spread};
}

TEST(TwoPrimeSplitTest, HartFindsOneOfTheTwoPrimesOrGivesUp) {
    for (const ProductClass& c : productClasses()) {
        ASSERT_FALSE(c.products.empty()) << c.name;
        size_t failures = 0;
        for (const auto& [p, q] : c.products) {
            ASSERT_LT(p * q, kTwoTo32);
            const auto n = static_cast<uint32_t>(p * q);
            const uint32_t divisor = tul::findFactorHart(n);
            if (divisor == 0) {
                ++failures;
            } else {
                EXPECT_TRUE(divisor == p || divisor == q)
                    << c.name << ": " << n << " = " << p << " * " << q << " gave " << divisor;
            }
        }
        EXPECT_LE(failures, c.mostHartFailures) << c.name << ", of " << c.products.size();
    }
}

TEST(TwoPrimeSplitTest, HartGivesUpOnPrimes) {
    const std::vector<uint64_t> primes = primesOfTheRange();
    for (size_t i = 0; i < primes.size(); i += 97) {
        EXPECT_EQ(tul::findFactorHart(static_cast<uint32_t>(primes[i])), 0u) << primes[i];
    }
}

// Rho always finds a factor of a product of two distinct primes, those Hart's
// method gives up on included.
TEST(TwoPrimeSplitTest, RhoFindsOneOfTwoDistinctPrimes) {
    for (const ProductClass& c : productClasses()) {
        for (const auto& [p, q] : c.products) {
            if (p == q) continue;
            const auto n = static_cast<uint32_t>(p * q);
            const uint32_t divisor = tul::findFactorRho32(n);
            EXPECT_TRUE(divisor == p || divisor == q)
                << c.name << ": " << n << " = " << p << " * " << q << " gave " << divisor;
        }
    }
}

// A product of two primes as the path below 2^32 must give it.
void expectSmallPathFactors(uint64_t p, uint64_t q, const char* name) {
    const auto n = static_cast<uint32_t>(p * q);
    tul::FactorTable table;
    const int count = tul::factorizeSmallWith(n, nullptr, table);
    if (p == q) {
        ASSERT_EQ(count, 1) << n;
        EXPECT_TRUE(table.prime[1] == p && table.exponent[1] == 2) << n;
    } else {
        ASSERT_EQ(count, 2) << n;
        EXPECT_TRUE(table.prime[1] == p && table.exponent[1] == 1 && table.prime[2] == q && table.exponent[2] == 1)
            << name << ": " << n << " = " << p << " * " << q;
    }
}

// The path below 2^32 as a whole on the same products (a square found by its
// root, the rest by Hart's method), and on the products of a wide grid of
// primes below 2^16 where Hart's method gives up and rho takes over, which
// must happen often enough there for rho's part to be seen.
TEST(TwoPrimeSplitTest, SmallPathFactorsEveryProductWhereHartGivesUpToo) {
    for (const ProductClass& c : productClasses()) {
        for (const auto& [p, q] : c.products) expectSmallPathFactors(p, q, c.name);
    }
    std::vector<uint64_t> below16;
    for (const uint64_t p : primesOfTheRange()) {
        if (p < (1u << 16)) below16.push_back(p);
    }
    size_t hartGaveUp = 0;
    for (size_t i = 0; i < below16.size(); i += 3) {
        for (size_t j = i + 1; j < below16.size(); j += 23) {
            const uint64_t p = below16[i], q = below16[j];
            if (tul::findFactorHart(static_cast<uint32_t>(p * q)) != 0) continue;
            ++hartGaveUp;
            expectSmallPathFactors(p, q, "where Hart's method gives up");
        }
    }
    EXPECT_GE(hartGaveUp, 50u);  // 117 today
}

}  // namespace
