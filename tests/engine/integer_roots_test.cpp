// The integer square and cube roots and the inverse mod 2^w at the edges of
// their ranges, held against plain division and multiplication.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/arith/integer_roots.hpp"
#include "factor/arith/inverse_mod_word.hpp"
#include "tests/support/xorshift.hpp"

namespace {

// r is the floor of the square root of n: r^2 <= n < (r + 1)^2, by division
// so that nothing wraps.
bool isFloorSquareRoot(uint64_t r, uint64_t n) {
    const bool low = r == 0 || r <= n / r;
    const bool high = r + 1 > n / (r + 1);
    return low && high;
}

bool isFloorCubeRoot(uint64_t r, uint64_t n) {
    const bool low = r == 0 || r <= n / r / r;
    const bool high = r + 1 > n / (r + 1) / (r + 1);
    return low && high;
}

// Squares and their neighbours where the double's root is least sure: near
// 2^26.5 (2^53, where a double stops holding every integer), near 2^32 (the
// largest root) and the smallest values.
std::vector<uint64_t> squareRootEdges() {
    std::vector<uint64_t> values = {0,
                                    1,
                                    2,
                                    3,
                                    4,
                                    5,
                                    UINT64_MAX,
                                    UINT64_MAX - 1,
                                    uint64_t{1} << 52,
                                    uint64_t{1} << 53,
                                    (uint64_t{1} << 53) - 1,
                                    (uint64_t{1} << 53) + 1};
    const auto addAround = [&values](uint64_t first, uint64_t last) {
        for (uint64_t r = first; r <= last; ++r) {
            values.push_back(r * r - 1);
            values.push_back(r * r);
            values.push_back(r * r + 1);
            values.push_back(r * r + 2 * r);  // (r + 1)^2 - 1
        }
    };
    addAround(1, 3000);
    addAround(94906265 - 3000, 94906265 + 3000);  // 94906265^2 is just below 2^53
    addAround(0xFFFFFFFFu - 3000, 0xFFFFFFFFu - 1);
    values.push_back(uint64_t{0xFFFFFFFFu} * 0xFFFFFFFFu);
    values.push_back(uint64_t{0xFFFFFFFFu} * 0xFFFFFFFFu - 1);
    return values;
}

TEST(IntegerRootsTest, SquareRootIsTheFloorAtTheEdges) {
    for (const uint64_t n : squareRootEdges()) {
        ASSERT_TRUE(isFloorSquareRoot(tul::integerSquareRoot(n), n)) << n << " gave " << tul::integerSquareRoot(n);
        if (n >> 53 == 0) {
            ASSERT_EQ(tul::integerSquareRootBelow2To53(n), tul::integerSquareRoot(n)) << n;
        }
    }
}

TEST(IntegerRootsTest, CubeRootIsTheFloorAtTheEdges) {
    std::vector<uint64_t> values = {0, 1, 7, 8, 9, UINT64_MAX};
    for (const uint64_t r : {uint64_t{2}, uint64_t{208063}, uint64_t{208064}, uint64_t{2642244}, uint64_t{2642245}}) {
        values.push_back(r * r * r - 1);
        values.push_back(r * r * r);
        values.push_back(r * r * r + 1);
    }
    for (uint64_t n = 0; n < (uint64_t{1} << 16); ++n) values.push_back(n);
    for (const uint64_t n : values) {
        ASSERT_TRUE(isFloorCubeRoot(tul::integerCubeRoot(n), n)) << n << " gave " << tul::integerCubeRoot(n);
    }
}

TEST(InverseModWordTest, InvertsOddNumbersAtBothWidths) {
    std::vector<uint64_t> odds = {1, 3, 5, 0xFFFFFFFFu, 0x80000001u, UINT64_MAX, 0x8000000000000001u};
    tul::test::Xorshift words;
    for (int i = 0; i < 1000; ++i) odds.push_back(words.next() | 1);
    for (const uint64_t odd : odds) {
        EXPECT_EQ(odd * tul::inverseModWord(odd), 1u) << odd;
        const auto odd32 = static_cast<uint32_t>(odd);
        EXPECT_EQ(static_cast<uint32_t>(odd32 * tul::inverseModWord(odd32)), 1u) << odd32;
    }
}

}  // namespace
