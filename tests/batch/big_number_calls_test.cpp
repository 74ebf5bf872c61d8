// GMP and GMP-ECM opened by their sonames: every function found and working,
// and each way the loading can fail said with the name of what is missing.
#include "batch/big_number_calls.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BigNumberCalls, OpensTheLibrariesAndCallsThroughThem) {
    std::string failure;
    const tul::batch::BigNumberCalls* const gmp = tul::batch::bigNumberCalls(failure);
    ASSERT_NE(gmp, nullptr) << failure;
    EXPECT_EQ(tul::batch::bigNumberCalls(failure), gmp);  // opened once
    // 2^128 + 1 = 59649589127497217 * 5704689200685129054721, and GMP-ECM's
    // first curves find the smaller prime.
    mpz_t n;
    mpz_t f;
    gmp->initSetStr(n, "340282366920938463463374607431768211457", 10);
    gmp->init(f);
    EXPECT_EQ(gmp->probabPrimeP(n, 25), 0);
    ecm_params params;
    int found = 0;
    for (int curve = 0; curve < 200 && found <= 0; ++curve) {
        gmp->ecmInit(params);
        found = gmp->ecmFactor(f, n, 11000, params);
        gmp->ecmClear(params);
    }
    ASSERT_GT(found, 0);
    if (gmp->cmpUi(f, 59649589127497217UL) != 0) gmp->divexact(f, n, f);
    EXPECT_EQ(gmp->cmpUi(f, 59649589127497217UL), 0);
    EXPECT_GT(gmp->probabPrimeP(f, 25), 0);
    gmp->clear(f);
    gmp->clear(n);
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
