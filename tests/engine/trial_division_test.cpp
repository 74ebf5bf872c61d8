// Trial division by the table, on both paths: each against plain division by
// the same primes with the same early stop, and the vector path against the
// scalar one, prime for prime in the order found.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "factor/arith/odd_primes.hpp"
#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/trial/trial_division.hpp"
#include "factor/trial/trial_division_paths.hpp"
#include "factor/trial/trial_divisors.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::kOddPrimes;
using tul::kTablePrimeCount;
using tul::test::primeAtOrAbove;
using tul::test::primeBelow;

constexpr int kFirstTrialPrimes = 54;  // the odd primes up to 257, the engine's first pass

struct Division {
    uint64_t rest;
    std::vector<uint64_t> found;
    bool operator==(const Division&) const = default;
};

// What divideOutTablePrimes promises, by the hardware divide: the table
// primes of [first, last) in order, each as often as it divides, and before
// the primes first, first + 16, ... the test whether the prime's square
// exceeds what is left, which then ends the division with the rest recorded.
Division byPlainDivision(uint64_t n, int first, int last) {
    Division d;
    for (int i = first; i < last; ++i) {
        const uint64_t p = kOddPrimes[i];
        if ((i - first) % tul::kSquareTestBlock == 0 && p * p > n) {
            if (n > 1) d.found.push_back(n);
            d.rest = 1;
            return d;
        }
        while (n % p == 0) {
            n /= p;
            d.found.push_back(p);
        }
    }
    d.rest = n;
    return d;
}

using DivideOut = uint64_t (*)(uint64_t, int, int, tul::FoundPrimes&);

Division run(DivideOut divideOut, uint64_t n, int first, int last) {
    tul::FoundPrimes found;
    Division d;
    d.rest = divideOut(n, first, last, found);
    d.found.assign(found.prime, found.prime + found.count);
    return d;
}

struct Range {
    int first;
    int last;
};

// The engine's two passes, the whole table, and ranges that start and end
// at every offset from the vectors' multiples of eight, some shorter than a
// vector.
const Range kRanges[] = {{0, kFirstTrialPrimes},
                         {kFirstTrialPrimes, kTablePrimeCount},
                         {0, kTablePrimeCount},
                         {1, 9},
                         {3, 4},
                         {5, 40},
                         {7, 71},
                         {16, 48},
                         {31, 33},
                         {kFirstTrialPrimes - 1, kFirstTrialPrimes + 1},
                         {1000, kTablePrimeCount},
                         {kTablePrimeCount - 1, kTablePrimeCount}};

uint64_t power(uint64_t base, int exponent) {
    uint64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// Values where a fault would show: primes many times over, the table's end
// primes, products near 2^64, and for every square test of every range a
// table prime times a rest just below, at and just above the square there, so
// that what is left drops below the square in the middle of a block.
std::vector<uint64_t> hardValues(const Range& range) {
    std::vector<uint64_t> values = {
        1,
        3,
        power(3, 40),
        power(3, 20) * power(5, 8) * 7 * 7,
        power(257, 7),
        power(263, 7),
        power(8161, 4),
        power(8161, 4) * power(3, 5),
        8161,
        8167,  // the first prime past the table
        257ull * 263,
        251ull * 257 * 263 * 269,
        UINT64_MAX,  // 3 5 17 257 641 65537 6700417
        UINT64_MAX - 2,
        primeBelow(UINT64_MAX),
        8161 * primeBelow(UINT64_MAX / 8161),
        3 * primeBelow(UINT64_MAX / 3),
        8161ull * 8161 * primeBelow(UINT64_MAX / 8161 / 8161),
        3ull * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31 * 37 * 41 * 43 * 47,
    };
    for (int test = range.first; test < range.last; test += tul::kSquareTestBlock) {
        const uint64_t p = kOddPrimes[test];
        for (const uint64_t rest : {primeBelow(p * p), p * p, primeAtOrAbove(p * p + 1), p * primeAtOrAbove(8162)}) {
            for (const int at : {range.first, (range.first + test) / 2, test - 1, test, range.last - 1}) {
                if (at < 0 || at >= kTablePrimeCount) continue;
                values.push_back(rest * kOddPrimes[at]);
                values.push_back(rest * kOddPrimes[at] * kOddPrimes[at]);
            }
        }
    }
    return values;
}

// Products of up to eight table primes, repeats allowed, times a random rest
// below 2^20: every kind of hit pattern within and across the vectors.
std::vector<uint64_t> randomProducts(int count) {
    tul::test::Xorshift random;
    std::vector<uint64_t> values;
    for (int k = 0; k < count; ++k) {
        uint64_t n = (random.next() >> 44) | 1;
        const int primes = static_cast<int>(random.next() % 9);
        for (int j = 0; j < primes; ++j) {
            const uint64_t p = kOddPrimes[random.next() % kTablePrimeCount];
            if (n > UINT64_MAX / p) break;
            n *= p;
        }
        values.push_back(n);
    }
    return values;
}

// The scalar path, the path the engine takes on this CPU and the vector path
// where it runs, each against plain division: so the vector path finds the
// scalar path's primes in the same order, stops where it stops and leaves
// the same rest.
TEST(TrialDivisionTest, EveryPathIsPlainDivisionWithTheSameEarlyStop) {
    std::vector<std::pair<const char*, DivideOut>> paths = {{"chosen", tul::divideOutTablePrimes}};
#if TUL_VECTOR_LANES
    if (tul::cpuHasVectorLanes()) paths.emplace_back("vector", tul::detail::divideOutTablePrimesVector);
#endif
    if (paths.size() == 1)
        std::printf("vector trial division skipped: no AVX-512F/VL/DQ/IFMA on this CPU (or its OS)\n");
    const std::vector<uint64_t> products = randomProducts(20000);
    for (const Range& range : kRanges) {
        std::vector<uint64_t> values = hardValues(range);
        values.insert(values.end(), products.begin(), products.end());
        for (const uint64_t n : values) {
            const Division expected = byPlainDivision(n, range.first, range.last);
            ASSERT_EQ(run(tul::detail::divideOutTablePrimesScalar, n, range.first, range.last), expected) << n;
            for (const auto& [name, path] : paths) {
                ASSERT_EQ(run(path, n, range.first, range.last), expected)
                    << name << " path, " << n << " over [" << range.first << ", " << range.last << ")";
            }
        }
    }
}

}  // namespace
