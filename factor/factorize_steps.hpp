// The steps of factorize, for the engine's own callers that run some of them
// for many values at once (factorize_many.cpp).
#pragma once

#include <cstdint>

#include "factor/arith/odd_primes.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/factor_table.hpp"
#include "factor/trial/found_primes.hpp"

namespace tul {

// How the pipeline splits a composite with no prime below the trial table:
// ECM from ecmFrom on, with up to ecmCurves curves and rho when they all
// fail, and rho alone below; factorize uses 2^40 and kEcmCurveBudget.
struct SplitMethods {
    uint64_t ecmFrom;
    int ecmCurves;
};

// Below this size rho beats ECM.
constexpr uint64_t kEcmThreshold = uint64_t{1} << 40;
// The split methods of factorize: rho below kEcmThreshold, ECM from there on.
constexpr SplitMethods kSplitMethods = {kEcmThreshold, kEcmCurveBudget};

// The bounds of trial division: every value by the odd primes up to
// kFirstTrialBound, a composite rest by the whole table, which ends below
// kTableBound.
constexpr int kFirstTrialPrimes = 54;  // the odd primes up to kFirstTrialBound
constexpr uint64_t kFirstTrialBound = 257;
constexpr uint64_t kTableBound = 8167;  // the first prime past the table

// Every rest below kTableBound^2 is taken as prime untested, so kTableBound
// must be the first prime past the table, and the first pass must end on
// kFirstTrialBound: no prime may lie between a bound and the list.
constexpr bool isPrimeByTrial(uint64_t n) {
    if (n < 2) return false;
    for (uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}
constexpr bool isFirstPrimeAfter(uint64_t bound, uint64_t last) {
    for (uint64_t k = last + 1; k < bound; ++k) {
        if (isPrimeByTrial(k)) return false;
    }
    return bound > last && isPrimeByTrial(bound);
}
static_assert(isFirstPrimeAfter(kTableBound, kOddPrimes.back()));
static_assert(kOddPrimes[kFirstTrialPrimes - 1] == kFirstTrialBound);

// A composite whose split was put off: it, and how many times each of its
// primes is to be recorded. A composite of 0 means none.
struct PendingSplit {
    uint64_t composite;
    int multiplicity;
};

// Records n's twos and its odd primes up to kFirstTrialBound in found, and
// returns the rest: 1, or without a prime factor up to kFirstTrialBound (so
// prime if below kFirstTrialBound^2).
uint64_t divideOutFirstPrimes(uint64_t n, FoundPrimes& found);

// Records the primes of the rest of the table, from past kFirstTrialBound, in
// a composite rest of divideOutFirstPrimes, and returns what is left: 1, or
// without a prime factor below kTableBound (so prime if below kTableBound^2).
uint64_t divideOutLaterPrimes(uint64_t composite, FoundPrimes& found);

// The primes of n >= 2^32 into found: trial division, the primality test,
// powers, then splits. With pending given, the first split that would need ECM
// (from methods.ecmFrom on) is not made but left there, the rest of n's primes already in found.
void findPrimes(uint64_t n, const SplitMethods& methods, FoundPrimes& found, PendingSplit* pending);

// n > 1 has no prime factor below the end of the trial division table; each
// prime found is recorded `multiplicity` times. pending as for findPrimes.
void splitIntoPrimes(uint64_t n, int multiplicity, bool knownComposite, const SplitMethods& methods, FoundPrimes& found,
                     PendingSplit* pending);

// The primes found, sorted, as slots 1..count of the table; returns count.
int tableOfPrimes(FoundPrimes& found, FactorTable& table);

}  // namespace tul
