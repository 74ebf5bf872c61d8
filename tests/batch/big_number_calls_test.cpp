// GMP and GMP-ECM opened by their sonames: every function found and working,
// and each way the loading can fail said with the name of what is missing.
#include "batch/big_number_calls.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

TEST(BigNumberCalls, OpensTheLibrariesAndCallsThroughThem) {
    std::string failure;
    const tul::batch::BigNumberCalls* const gmp = tul::batch::bigNumberCalls(failure);
    ASSERT_NE(gmp, nullptr) << failure;
    EXPECT_EQ(tul::batch::bigNumberCalls(failure), gmp);  // opened once
    // 2^128 + 1 = 59649589127497217 * 5704689200685129054721.
    mpz_t n;
    mpz_t p;
    mpz_t q;
    gmp->initSetStr(n, "340282366920938463463374607431768211457", 10);
    gmp->initSetUi(p, 59649589127497217UL);
    gmp->init(q);
    EXPECT_EQ(gmp->probabPrimeP(n, 25), 0);
    EXPECT_NE(gmp->divisibleUiP(n, 59649589127497217UL), 0);
    gmp->divexact(q, n, p);
    EXPECT_GT(gmp->probabPrimeP(q, 25), 0);
    char digits[32];
    EXPECT_EQ(std::string(gmp->getStr(digits, 10, q)), "5704689200685129054721");
    uint64_t words[3] = {0, 0, 0};
    size_t count = 0;
    gmp->exportWords(words, &count, -1, sizeof(uint64_t), 0, 0, n);  // 2^128 + 1: three words, low first
    EXPECT_EQ(count, 3U);
    EXPECT_EQ(words[0], 1U);
    EXPECT_EQ(words[1], 0U);
    EXPECT_EQ(words[2], 1U);
    gmp->clear(q);
    gmp->clear(p);
    gmp->clear(n);
    // GMP-ECM's parameters made and freed; its curves themselves run in the
    // end-to-end tests, since ecm_factor keeps a few bytes a call that the
    // sanitizers' leak check would report here.
    ecm_params params;
    gmp->ecmInit(params);
    gmp->ecmClear(params);
    EXPECT_NE(gmp->ecmFactor, nullptr);
}

TEST(BigNumberCalls, SaysWhatCouldNotBeLoaded) {
    struct Case {
        const char* gmpSoname;
        const char* ecmSoname;
        const char* named;  // what the reason must name
    };
    const Case cases[] = {
        {"libtul-no-such-library.so.0", TUL_ECM_SONAME, "libtul-no-such-library.so.0"},
        {TUL_GMP_SONAME, "libtul-no-such-library.so.1", "libtul-no-such-library.so.1"},
        // GMP in GMP-ECM's place: it has no ecm_init.
        {TUL_GMP_SONAME, TUL_GMP_SONAME, "ecm_init"},
    };
    for (const Case& c : cases) {
        tul::batch::BigNumberCalls calls{};
        std::string failure;
        EXPECT_FALSE(tul::batch::loadBigNumberCalls(c.gmpSoname, c.ecmSoname, calls, failure)) << c.named;
        EXPECT_NE(failure.find(c.named), std::string::npos) << failure;
    }
}

}  // namespace
