// A broken precondition of the engine stops a debug or sanitizer build with a
// message, instead of letting a wrong factor or an overflow through.
#include <gtest/gtest.h>

#include <cstdint>

#include "factor/arith/montgomery.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/factorize.hpp"

namespace {

void factorizeValue(uint64_t n) {
    tul::FactorTable table;
    tul::factorize(n, table);
}

void montMulOfLargest(uint64_t modulus) { tul::montMul(tul::makeMontgomery(modulus), UINT64_MAX, UINT64_MAX); }

struct BrokenCall {
    const char* what;
    void (*call)();
};

const BrokenCall kBrokenCalls[] = {
    {"factorize(0)", [] { factorizeValue(0); }},
    {"factorize(1)", [] { factorizeValue(1); }},
    {"ECM on an even value", [] { tul::findFactorEcm(1000000016000000063u * 2); }},
    {"montMul with a product past modulus * 2^64", [] { montMulOfLargest(1000003); }},
};

TEST(PreconditionDeathTest, BrokenPreconditionStopsTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds compile the checks away";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BrokenCall& broken : kBrokenCalls) {
        EXPECT_DEATH(broken.call(), "precondition failed") << broken.what;
    }
}

}  // namespace
