// Small primes by trial division, then a split of what is left into primes,
// then the primes sorted and gathered into the table.
#include "factor/factorize.hpp"

#include <algorithm>

#include "factor/arith/integer_roots.hpp"
#include "factor/arith/odd_primes.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/factorize_steps.hpp"
#include "factor/factorize_wide.hpp"
#include "factor/precondition.hpp"
#include "factor/primality/primality.hpp"
#include "factor/rho/pollard_rho.hpp"
#include "factor/small/factorize_small.hpp"
#include "factor/trial/trial_division.hpp"

namespace tul {
namespace {

// Every number goes through the first primes of the table; a prime is then
// recognised at once. A composite goes through the whole table, since the
// curves find primes of that size all together rather than one by one.
static_assert(kOddPrimes[kFirstTrialPrimes - 1] == kFirstTrialBound);

uint64_t findFactor(uint64_t n, const SplitMethods& methods) {
    if (n >= methods.ecmFrom) {
        const uint64_t divisor = findFactorEcm(n, methods.ecmCurves);
        if (divisor != 0) return divisor;
    }
    return findFactorRho(n);
}

}  // namespace

void splitIntoPrimes(uint64_t n, int multiplicity, bool knownComposite, const SplitMethods& methods, FoundPrimes& found,
                     PendingSplit* pending) {
    if (!knownComposite && (n < kTableBound * kTableBound || isPrime(n))) {
        for (int i = 0; i < multiplicity; ++i) addFound(found, n);
        return;
    }
    // Powers go first: rho and ECM want a number with two distinct primes.
    const uint64_t root = integerSquareRoot(n);
    if (root * root == n) {
        splitIntoPrimes(root, 2 * multiplicity, false, methods, found, pending);
        return;
    }
    const uint64_t cube = integerCubeRoot(n);
    if (cube * cube * cube == n) {
        splitIntoPrimes(cube, 3 * multiplicity, false, methods, found, pending);
        return;
    }
    if (pending != nullptr && n >= methods.ecmFrom) {
        *pending = {n, multiplicity};
        return;
    }
    const uint64_t divisor = findFactor(n, methods);
    splitIntoPrimes(divisor, multiplicity, false, methods, found, nullptr);
    splitIntoPrimes(n / divisor, multiplicity, false, methods, found, nullptr);
}

uint64_t divideOutFirstPrimes(uint64_t n, FoundPrimes& found) {
    return divideOutTablePrimes(divideOutTwos(n, found), 0, kFirstTrialPrimes, found);
}

uint64_t divideOutLaterPrimes(uint64_t composite, FoundPrimes& found) {
    return divideOutTablePrimes(composite, kFirstTrialPrimes, kTablePrimeCount, found);
}

void findPrimes(uint64_t n, const SplitMethods& methods, FoundPrimes& found, PendingSplit* pending) {
    const uint64_t rest = divideOutFirstPrimes(n, found);
    if (rest >= kFirstTrialBound * kFirstTrialBound && !isPrime(rest)) {
        const uint64_t left = divideOutLaterPrimes(rest, found);
        if (left > 1) splitIntoPrimes(left, 1, left == rest, methods, found, pending);
    } else if (rest > 1) {
        addFound(found, rest);
    }
}

int tableOfPrimes(FoundPrimes& found, FactorTable& table) {
    std::sort(found.prime, found.prime + found.count);
    int count = 0;
    for (int i = 0; i < found.count; ++i) {
        if (count > 0 && table.prime[count] == found.prime[i]) {
            ++table.exponent[count];
        } else {
            ++count;
            table.prime[count] = found.prime[i];
            table.exponent[count] = 1;
        }
    }
    return count;
}

namespace detail {

int factorizeWide(uint64_t n, FactorTable& table) { return factorizeWide(n, table, kSplitMethods); }

int factorizeWide(uint64_t n, FactorTable& table, const SplitMethods& methods) {
    TUL_PRECONDITION(n >= 2);
    FoundPrimes found;
    findPrimes(n, methods, found, nullptr);
    const int count = tableOfPrimes(found, table);
    TUL_POSTCONDITION(isFactorisationOf(n, table, count));
    return count;
}

// Divides the powers out of n one prime at a time, so no product can overflow.
bool isFactorisationOf(uint64_t n, const FactorTable& table, int count) {
    if (count < 1) return false;
    uint64_t rest = n;
    for (int slot = 1; slot <= count; ++slot) {
        const uint64_t prime = table.prime[slot];
        if (slot > 1 && prime <= table.prime[slot - 1]) return false;
        if (!isPrime(prime) || table.exponent[slot] < 1) return false;
        for (uint64_t e = 0; e < table.exponent[slot]; ++e) {
            if (rest % prime != 0) return false;
            rest /= prime;
        }
    }
    return rest == 1;
}

}  // namespace detail

int factorize(uint64_t n, FactorTable& table) {
    TUL_PRECONDITION(n >= 2);
    if (n >= kSmallValueLimit) return detail::factorizeWide(n, table, kSplitMethods);
    const int count = factorizeSmall(static_cast<uint32_t>(n), table);
    TUL_POSTCONDITION(detail::isFactorisationOf(n, table, count));
    return count;
}

}  // namespace tul
