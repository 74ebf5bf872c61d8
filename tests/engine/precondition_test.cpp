// A broken precondition of the engine stops a debug or sanitizer build with a
// message, instead of letting a wrong factor or an overflow through.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "factor/ecm.hpp"
#include "factor/factorize.hpp"
#include "factor/montgomery.hpp"

namespace {

struct BrokenCall {
    const char* what;
    std::function<void()> call;
};

const BrokenCall kBrokenCalls[] = {
    {"factorize(0)", [] {
         tul::FactorTable table;
         tul::factorize(0, table);
     }},
    {"factorize(1)", [] {
         tul::FactorTable table;
         tul::factorize(1, table);
     }},
    // 2^63 + 1 = 3^3 19 43 5419 77158673929: past the range of the unreduced sums.
    {"ECM on a value of 64 bits", [] { tul::findFactorEcm(9223372036854775809u); }},
    {"ECM on an even value", [] { tul::findFactorEcm(1000000016000000063u * 2); }},
    {"montMul with a product past modulus * 2^64", [] {
         const tul::Montgomery m = tul::makeMontgomery(1000003);
         tul::montMul(m, UINT64_MAX, UINT64_MAX);
     }},
};

TEST(PreconditionDeathTest, BrokenPreconditionStopsTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds compile the checks away";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BrokenCall& broken : kBrokenCalls) {
        EXPECT_DEATH(broken.call(), "precondition failed") << broken.what;
    }
#endif
}

}  // namespace
