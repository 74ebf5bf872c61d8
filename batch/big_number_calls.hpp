// The functions of GMP and GMP-ECM that numbers past 2^128 - 1 take, looked up
// in the two libraries, which are opened when the first such number comes: a
// run that has none does not pay for loading them.
#pragma once

#include <ecm.h>
#include <gmp.h>

#include <string>

namespace tul::batch {

// Each function under the name the library gives it (gmp.h maps mpz_add_ui
// to __gmpz_add_ui, and so on).
struct BigNumberCalls {
    decltype(&__gmpz_init) init;
    decltype(&__gmpz_init_set) initSet;
    decltype(&__gmpz_init_set_ui) initSetUi;
    decltype(&__gmpz_init_set_str) initSetStr;
    decltype(&__gmpz_clear) clear;
    decltype(&__gmpz_set_ui) setUi;
    decltype(&__gmpz_add_ui) addUi;
    decltype(&__gmpz_mul_2exp) mul2exp;
    decltype(&__gmpz_divexact) divexact;
    decltype(&__gmpz_divexact_ui) divexactUi;
    decltype(&__gmpz_divisible_ui_p) divisibleUiP;
    decltype(&__gmpz_cmp) cmp;
    decltype(&__gmpz_cmp_ui) cmpUi;
    decltype(&__gmpz_sizeinbase) sizeinbase;
    decltype(&__gmpz_get_str) getStr;
    decltype(&__gmpz_export) exportWords;
    decltype(&__gmpz_probab_prime_p) probabPrimeP;
    decltype(&__gmpz_perfect_power_p) perfectPowerP;
    decltype(&__gmpz_root) root;
    decltype(&ecm_init) ecmInit;
    decltype(&ecm_factor) ecmFactor;
    decltype(&ecm_clear) ecmClear;
};

// Opens the libraries by their sonames, by the loader's own rules for
// finding them, and looks every function up. On failure, false and the
// reason in `failure`; the libraries opened so far stay open.
bool loadBigNumberCalls(const char* gmpSoname, const char* ecmSoname, BigNumberCalls& calls, std::string& failure);

// The libraries this build was made with, opened on the first call and kept
// for the rest of the run; nullptr, with the reason in `failure`, when they
// could not be. Safe to call from several threads at once.
const BigNumberCalls* bigNumberCalls(std::string& failure);

}  // namespace tul::batch
