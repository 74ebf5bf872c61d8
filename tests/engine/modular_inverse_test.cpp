// The modular inverse that ECM relies on: a wrong answer there would only make
// the curves fail and leave the work to rho, so it is checked on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "factor/arith/modular_inverse.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::test::referenceMulMod;

TEST(ModularInverseTest, InvertsEveryUnitAndRefusesEveryNonUnitOfSmallModuli) {
    for (uint64_t n = 3; n < 400; n += 2) {
        for (uint64_t a = 1; a < n; ++a) {
            const uint64_t x = tul::inverseModOdd(a, n);
            if (std::gcd(a, n) == 1) {
                ASSERT_LT(x, n) << a << " mod " << n;
                ASSERT_EQ(referenceMulMod(a, x, n), 1u) << a << " mod " << n;
            } else {
                ASSERT_EQ(x, 0u) << a << " mod " << n;
            }
        }
    }
}

// Moduli at the top of the range, where sums of residues come near 2^64.
TEST(ModularInverseTest, InvertsResiduesOfLargeModuli) {
    const uint64_t moduli[] = {8999999999999999999u,  (uint64_t{1} << 63) - 25, (uint64_t{1} << 63) + 1,
                               18446744073709551557u, 18446744073709551615u,    3037000453u * uint64_t{3037000493u}};
    tul::test::Xorshift words;
    for (const uint64_t n : moduli) {
        for (int i = 0; i < 2000; ++i) {
            const uint64_t a = words.next() % (n - 1) + 1;
            const uint64_t x = tul::inverseModOdd(a, n);
            if (std::gcd(a, n) == 1) {
                ASSERT_EQ(referenceMulMod(a, x, n), 1u) << a << " mod " << n;
            } else {
                ASSERT_EQ(x, 0u) << a << " mod " << n;
            }
        }
        EXPECT_EQ(tul::inverseModOdd(n - 1, n), n - 1) << n;
        EXPECT_EQ(tul::inverseModOdd(1, n), 1u) << n;
    }
}

}  // namespace
