// The 128-bit product and the bit counts, whichever way the target computes
// them: the cross builds run this on targets with and without __int128.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "factor/arith/bits.hpp"
#include "factor/arith/wide_multiply.hpp"
#include "tests/support/xorshift.hpp"

namespace {

struct KnownProduct {
    uint64_t a;
    uint64_t b;
    uint64_t high;
    uint64_t low;
};

// Products with carries out of every 32-bit quarter, worked out elsewhere.
constexpr KnownProduct kKnownProducts[] = {
    {0x0u, 0xffffffffffffffffu, 0x0u, 0x0u},
    {0x1u, 0xffffffffffffffffu, 0x0u, 0xffffffffffffffffu},
    {0xffffffffffffffffu, 0xffffffffffffffffu, 0xfffffffffffffffeu, 0x1u},
    {0xffffffffu, 0xffffffffu, 0x0u, 0xfffffffe00000001u},
    {0x100000000u, 0x100000000u, 0x1u, 0x0u},
    {0x8000000000000000u, 0x2u, 0x1u, 0x0u},
    {0x8000000000000000u, 0x8000000000000000u, 0x4000000000000000u, 0x0u},
    {0xffffffff00000000u, 0xffffffff00000000u, 0xfffffffe00000001u, 0x0u},
    {0xffffffffu, 0xffffffff00000000u, 0xfffffffeu, 0x100000000u},
    {0x123456789abcdef0u, 0xfedcba987654321u, 0x121fa00ad77d742u, 0x2236d88fe5618cf0u},
    {0x7ce66c50e283ffffu, 0x7ce66c50e283ffefu, 0x3cf008552a9b3dd4u, 0xf2b9b66012b80011u},
    {0x8000000080000000u, 0xffffffffffffffffu, 0x800000007fffffffu, 0x7fffffff80000000u},
};

TEST(WideMultiplyTest, GivesKnownProducts) {
    for (const KnownProduct& known : kKnownProducts) {
        for (const auto& [a, b] : {std::pair{known.a, known.b}, std::pair{known.b, known.a}}) {
            const tul::WideProduct product = tul::multiplyWide(a, b);
            EXPECT_EQ(product.high, known.high) << a << " * " << b;
            EXPECT_EQ(product.low, known.low) << a << " * " << b;
            EXPECT_EQ(tul::multiplyHigh(a, b), known.high) << a << " * " << b;
        }
    }
}

// The product in two words by shifts and additions, one bit of b at a time.
tul::WideProduct shiftAndAdd(uint64_t a, uint64_t b) {
    tul::WideProduct sum{0, 0};
    for (int bit = 0; bit < 64; ++bit) {
        if (((b >> bit) & 1) == 0) continue;
        const uint64_t low = a << bit;
        const uint64_t high = bit == 0 ? 0 : a >> (64 - bit);
        sum.low += low;
        sum.high += high + (sum.low < low);
    }
    return sum;
}

TEST(WideMultiplyTest, AgreesWithShiftAndAddOnRandomWords) {
    tul::test::Xorshift words;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t a = words.next();
        const uint64_t b = words.next() >> (i % 64);  // products of every size
        const tul::WideProduct expected = shiftAndAdd(a, b);
        const tul::WideProduct product = tul::multiplyWide(a, b);
        ASSERT_EQ(product.high, expected.high) << a << " * " << b;
        ASSERT_EQ(product.low, expected.low) << a << " * " << b;
        ASSERT_EQ(tul::multiplyHigh(a, b), expected.high) << a << " * " << b;
    }
}

TEST(WideMultiplyTest, CountsZerosAtEitherEnd) {
    struct Counts {
        uint64_t x;
        int trailing;
        int leading;
    };
    constexpr Counts kCounts[] = {
        {1, 0, 63},
        {2, 1, 62},
        {0x8000000000000000u, 63, 0},
        {0xffffffffffffffffu, 0, 0},
        {0x100000000u, 32, 31},
        {0xffffffffu, 0, 32},
        {0x0000000180000000u, 31, 31},
    };
    for (const Counts& counts : kCounts) {
        EXPECT_EQ(tul::countTrailingZeros(counts.x), counts.trailing) << counts.x;
        EXPECT_EQ(tul::countLeadingZeros(counts.x), counts.leading) << counts.x;
    }
}

}  // namespace
