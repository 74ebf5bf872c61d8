// Rho's residue arithmetic at the edges of its ranges: each result congruent
// to the exact one and within the range the next step assumes, checked by
// arithmetic with no wide product. A residue out of range keeps rho's answers
// right (every answer is a gcd with n) but can make it walk for ever, which no
// test of whole searches is sure to show.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "factor/arith/montgomery.hpp"
#include "factor/rho/rho_residues.hpp"

namespace {

using tul::detail::ExactResidues;
using tul::detail::LazyResidues;

uint64_t addMod(uint64_t a, uint64_t b, uint64_t n) { return a >= n - b ? a - (n - b) : a + b; }
uint64_t subMod(uint64_t a, uint64_t b, uint64_t n) { return a >= b ? a - b : a + (n - b); }
uint64_t mulMod(uint64_t a, uint64_t b, uint64_t n) {
    uint64_t result = 0;
    for (a %= n; b != 0; b >>= 1) {
        if (b & 1) result = addMod(result, a, n);
        a = addMod(a, a, n);
    }
    return result;
}

// r stands for a b / 2^64 mod n: r 2^64 = a b (mod n).
bool isMontgomeryProduct(uint64_t r, uint64_t a, uint64_t b, uint64_t n) {
    const uint64_t twoTo64 = (UINT64_MAX % n + 1) % n;
    return mulMod(r, twoTo64, n) == mulMod(a % n, b % n, n);
}

// The values at the ends of [0, count n), and a few between.
std::vector<uint64_t> edgesBelow(uint64_t count, uint64_t n) {
    std::vector<uint64_t> values = {0, 1, 2, n / 2};
    for (uint64_t k = 1; k <= count; ++k) {
        values.push_back(k * n - 1);
        if (k < count) values.push_back(k * n);
        if (k < count) values.push_back(k * n + 1);
    }
    return values;
}

template <typename Residues>
void checkRanges(uint64_t n, uint64_t residueRange, uint64_t productRange, uint64_t differenceRange) {
    const tul::Montgomery m = tul::makeMontgomery(n);
    const std::vector<uint64_t> residues = edgesBelow(residueRange, n);
    for (const uint64_t c : {uint64_t{1}, uint64_t{3}, n - 2}) {
        const uint64_t increment = Residues::increment(m, c);
        for (const uint64_t y : residues) {
            const uint64_t next = Residues::step(m, y, increment);
            EXPECT_LT(next, residueRange * n) << "step of " << y << " modulo " << n;
            EXPECT_TRUE(isMontgomeryProduct(subMod(next % n, c % n, n), y, y, n)) << "step of " << y << " modulo " << n;
        }
    }
    for (const uint64_t x : residues) {
        for (const uint64_t y : residues) {
            const uint64_t difference = Residues::difference(m, x, y);
            EXPECT_LT(difference, differenceRange * n) << x << " - " << y << " modulo " << n;
            EXPECT_EQ(difference % n, subMod(x % n, y % n, n)) << x << " - " << y << " modulo " << n;
            for (const uint64_t product : edgesBelow(productRange, n)) {
                if (product == 0) continue;
                const uint64_t next = Residues::timesDifference(m, product, x, y);
                EXPECT_LT(next, productRange * n) << product << " (" << x << " - " << y << ") modulo " << n;
                EXPECT_TRUE(isMontgomeryProduct(next, product, difference, n))
                    << product << " (" << x << " - " << y << ") modulo " << n;
            }
        }
    }
}

// The lazy range just below its limit and on a small n; the exact one on the
// largest odd n and just past the lazy limit, where findFactorRho takes it.
TEST(RhoResiduesTest, EachResultIsCongruentAndWithinItsRange) {
    constexpr uint64_t kLimit = tul::detail::kRhoLazyLimit;
    for (const uint64_t n : {kLimit - 1, kLimit - 3, kLimit - 93, uint64_t{1000003}}) {
        checkRanges<LazyResidues>(n, 3, 2, 6);
    }
    for (const uint64_t n : {UINT64_MAX, UINT64_MAX - 58, kLimit + 1, uint64_t{1000003}}) {
        checkRanges<ExactResidues>(n, 1, 1, 1);
    }
}

}  // namespace
