// The two-word pipeline: twos, the table's primes, then each rest that keeps
// two words split into primes by powers, the primality test and the factor
// searches; whatever falls below 2^64 goes to the one-word engine.
#include "factor/factorize_u128.hpp"

#if TUL_U128

#include <algorithm>
#include <iterator>

#include "factor/ecm/find_factor_u128.hpp"
#include "factor/factorize.hpp"
#include "factor/precondition.hpp"
#include "factor/primality/primality_u128.hpp"
#include "factor/qs/find_factor.hpp"
#include "factor/rho/pollard_rho_u128.hpp"
#include "factor/trial/trial_division_u128.hpp"

namespace tul {
namespace {

void addFactorsOfWord(uint64_t n, int multiplicity, FoundPrimesU128& found) {
    if (n < 2) return;
    FactorTable table;
    const int count = factorize(n, table);
    for (int slot = 1; slot <= count; ++slot) {
        for (uint64_t e = 0; e < table.exponent[slot] * static_cast<uint64_t>(multiplicity); ++e)
            addFound(found, table.prime[slot]);
    }
}

// The curves that run before the sieve, by the size of n: those that find
// a factor the walk missed sooner, on average, than the sieve would split n.
// Each level's curves cost the same at every size (the first level's 8 curves
// 0.2 ms, the second's 16 1.6 ms, the third's 0.34 ms a curve), the sieve
// grows with n (0.4 ms at 80 bits, 1 ms at 96, 3.3 ms at 112, 11 ms at
// 128), and on a balanced product every curve is lost: the first level from
// 80 bits on, the second too from 98 bits (a 32-bit prime times a 68-bit one
// 0.4 ms against 1.2 ms), and from 124 bits the first 8 curves of the third
// (a 40-bit prime times an 88-bit one 2.4 ms against 3.9 ms, a balanced
// 128-bit product 14.5 against 11.9 ms).
int ecmCurvesBeforeSieve(int bits) {
    if (bits < 80) return 0;
    if (bits < 98) return curvesOfLevels(1);
    if (bits < 124) return curvesOfLevels(2);
    return curvesOfLevels(2) + 8;
}

// n as splitIntoPrimesU128 hands it on, past rho's walk: the curves' first
// levels, the sieve, and all the curves if the sieve gives up.
u128 findLargeFactorU128(u128 n, Progress* progress) {
    u128 factor = findFactorEcmU128(n, ecmCurvesBeforeSieve(bitLength(n)), progress);
    if (factor != 0) return factor;
    enterStage(progress, ProgressStage::sieve);
    factor = qs::findFactor(n);
    if (factor == 0) factor = findFactorEcmU128(n, kAllCurvesU128, progress);
    return factor;
}

// Records the primes of n, multiplicity times each, for n with no prime
// below 8167: then a perfect power of two words has an exponent of at most
// 9 (8167^10 passes 2^128), so the roots 2, 3, 5 and 7 find every one.
void splitIntoPrimesU128(u128 n, int multiplicity, FoundPrimesU128& found, Progress* progress) {
    if (highWord(n) == 0) {
        addFactorsOfWord(lowWord(n), multiplicity, found);
        return;
    }
    enterStage(progress, ProgressStage::primality);
    if (isPrimeU128(n)) {
        for (int i = 0; i < multiplicity; ++i) addFound(found, n);
        return;
    }
    enterStage(progress, ProgressStage::powers);
    for (const int k : {2, 3, 5, 7}) {
        const u128 root = integerRootU128(n, k);
        u128 power = 1;
        for (int i = 0; i < k; ++i) power *= root;
        if (power == n) {
            splitIntoPrimesU128(root, multiplicity * k, found, progress);
            return;
        }
    }
    // Rho for the small factors, ECM or the sieve for the large, and rho
    // without end in the unlikely case that every curve fails.
    enterStage(progress, ProgressStage::rho);
    u128 factor = findFactorRhoU128(n, kRhoLongestCycleBeforeEcm);
    if (factor == 0) factor = findLargeFactorU128(n, progress);
    if (factor == 0) {
        enterStage(progress, ProgressStage::rho);
        factor = findFactorRhoU128(n);
    }
    splitIntoPrimesU128(factor, multiplicity, found, progress);
    splitIntoPrimesU128(n / factor, multiplicity, found, progress);
}

}  // namespace

FactorTableU128 factorizeU128(u128 n, Progress* progress) {
    TUL_PRECONDITION(n >= 2);
    enterStage(progress, ProgressStage::trialDivision);
    FoundPrimesU128 found;
    const int twos = countTrailingZeros(n);
    for (int i = 0; i < twos; ++i) addFound(found, 2);
    n >>= twos;
    if (highWord(n) == 0) {
        addFactorsOfWord(lowWord(n), 1, found);
    } else {
        splitIntoPrimesU128(divideOutTablePrimesU128(n, found), 1, found, progress);
    }
    std::sort(found.prime, found.prime + found.count);
    FactorTableU128 table;
    for (int i = 0; i < found.count; ++i) {
        if (table.count > 0 && table.prime[table.count - 1] == found.prime[i]) {
            ++table.exponent[table.count - 1];
        } else {
            table.prime[table.count] = found.prime[i];
            table.exponent[table.count++] = 1;
        }
    }
    return table;
}

}  // namespace tul

#endif
