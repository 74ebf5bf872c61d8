// Many values at once: the splits that need ECM all together, a value a lane
// (on the vector lanes, with every step of factorize taken for all the values
// before the next, so that their primality tests run on the lanes together
// too).
#include "factor/factorize_many.hpp"

#include <memory>
#include <vector>

#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/ecm/find_factor.hpp"
#include "factor/factorize_steps.hpp"
#include "factor/factorize_wide.hpp"
#include "factor/precondition.hpp"
#include "factor/primality/primality_avx512.hpp"
#include "factor/rho/pollard_rho.hpp"
#include "factor/small/factorize_small.hpp"

namespace tul {
namespace {

#if TUL_VECTOR_LANES
// A part of a value still to be split into primes: the value's slot, the part,
// how many times each of its primes counts, and whether it is known composite.
struct Part {
    int slot;
    uint64_t n;
    int multiplicity;
    bool knownComposite;
};

// Each part's primes into its slot's found. The parts that need a primality
// test (from kTableBound^2 on; below that a part without a table prime is
// prime) take it on the vector lanes all together; then each goes on as in
// splitIntoPrimes, a split that needs ECM put off into the slot's pending
// where pending is given.
void splitParts(const std::vector<Part>& parts, std::vector<FoundPrimes>& found, std::vector<PendingSplit>* pending) {
    constexpr uint64_t kTestedFrom = kTableBound * kTableBound;
    std::vector<uint64_t> tested;
    for (const Part& part : parts)
        if (!part.knownComposite && part.n >= kTestedFrom) tested.push_back(part.n);
    const std::unique_ptr<bool[]> prime = std::make_unique<bool[]>(tested.size());
    vec::testPrimality(tested.data(), static_cast<int>(tested.size()), prime.get());
    size_t next = 0;
    for (const Part& part : parts) {
        FoundPrimes& primes = found[static_cast<size_t>(part.slot)];
        const bool isTested = !part.knownComposite && part.n >= kTestedFrom;
        if (!part.knownComposite && (part.n < kTestedFrom || prime[next])) {
            for (int i = 0; i < part.multiplicity; ++i) addFound(primes, part.n);
        } else {
            PendingSplit* split = pending != nullptr ? &(*pending)[static_cast<size_t>(part.slot)] : nullptr;
            splitIntoPrimes(part.n, part.multiplicity, true, kSplitMethods, primes, split);
        }
        if (isTested) ++next;
    }
}

// factorize's steps, each for all the values before the next: the first
// primes, a primality test of every rest on the lanes, the rest of the table
// for the composites and a test of what is left, ECM for every split that
// needs it, and a test of the parts it gives.
void factorizeOnVectorLanes(const uint64_t* values, int count, FactorTable* tables, int* counts) {
    // A slot for each value that is not done after its first primes.
    std::vector<int> valueOfSlot;
    std::vector<FoundPrimes> found;
    std::vector<uint64_t> rests;
    found.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TUL_PRECONDITION(values[i] >= 2);
        if (values[i] < kSmallValueLimit) {
            counts[i] = factorizeSmall(static_cast<uint32_t>(values[i]), tables[i]);
            continue;
        }
        FoundPrimes primes;
        const uint64_t rest = divideOutFirstPrimes(values[i], primes);
        if (rest < kFirstTrialBound * kFirstTrialBound) {
            if (rest > 1) addFound(primes, rest);
            counts[i] = tableOfPrimes(primes, tables[i]);
            continue;
        }
        valueOfSlot.push_back(i);
        found.push_back(primes);
        rests.push_back(rest);
    }
    const std::unique_ptr<bool[]> restIsPrime = std::make_unique<bool[]>(rests.size());
    vec::testPrimality(rests.data(), static_cast<int>(rests.size()), restIsPrime.get());
    std::vector<Part> parts;
    for (size_t slot = 0; slot < rests.size(); ++slot) {
        if (restIsPrime[slot]) {
            addFound(found[slot], rests[slot]);
            continue;
        }
        const uint64_t left = divideOutLaterPrimes(rests[slot], found[slot]);
        if (left > 1) parts.push_back({static_cast<int>(slot), left, 1, left == rests[slot]});
    }
    std::vector<PendingSplit> pending(rests.size(), PendingSplit{0, 0});
    splitParts(parts, found, &pending);

    std::vector<uint64_t> composites;
    std::vector<int> slotOfComposite;
    for (size_t slot = 0; slot < pending.size(); ++slot) {
        if (pending[slot].composite == 0) continue;
        composites.push_back(pending[slot].composite);
        slotOfComposite.push_back(static_cast<int>(slot));
    }
    std::vector<uint64_t> divisors(composites.size());
    if (!composites.empty())
        findFactorsEcm(composites.data(), static_cast<int>(composites.size()), divisors.data(), kEcmCurveBudget);
    parts.clear();
    for (size_t c = 0; c < composites.size(); ++c) {
        const uint64_t n = composites[c];
        const uint64_t divisor = divisors[c] != 0 ? divisors[c] : findFactorRho(n);
        const int slot = slotOfComposite[c];
        const int multiplicity = pending[static_cast<size_t>(slot)].multiplicity;
        parts.push_back({slot, divisor, multiplicity, false});
        parts.push_back({slot, n / divisor, multiplicity, false});
    }
    splitParts(parts, found, nullptr);
    for (size_t slot = 0; slot < found.size(); ++slot) {
        const int i = valueOfSlot[slot];
        counts[i] = tableOfPrimes(found[slot], tables[i]);
    }
}
#endif

// factorize for each value, but with the first split that needs ECM put off;
// then those splits all together, eight values at a time on the scalar lanes,
// by P-1 first and by the curves where it fails, and the parts they give
// split as factorize splits them. A value that needs
// no ECM costs what factorize costs.
void factorizeOnScalarLanes(const uint64_t* values, int count, FactorTable* tables, int* counts) {
    std::vector<int> valueOfSlot;
    std::vector<FoundPrimes> found;
    std::vector<PendingSplit> pending;
    for (int i = 0; i < count; ++i) {
        TUL_PRECONDITION(values[i] >= 2);
        if (values[i] < kSmallValueLimit) {
            counts[i] = factorizeSmall(static_cast<uint32_t>(values[i]), tables[i]);
            continue;
        }
        FoundPrimes primes;
        PendingSplit split{0, 0};
        findPrimes(values[i], kSplitMethods, primes, &split);
        if (split.composite == 0) {
            counts[i] = tableOfPrimes(primes, tables[i]);
            continue;
        }
        valueOfSlot.push_back(i);
        found.push_back(primes);
        pending.push_back(split);
    }
    if (pending.empty()) return;
    std::vector<uint64_t> composites(pending.size());
    for (size_t slot = 0; slot < pending.size(); ++slot) composites[slot] = pending[slot].composite;
    std::vector<uint64_t> divisors(composites.size());
    findFactorsPMinusOne(composites.data(), static_cast<int>(composites.size()), divisors.data());
    std::vector<uint64_t> unsplit;
    std::vector<size_t> slotOfUnsplit;
    for (size_t slot = 0; slot < composites.size(); ++slot) {
        if (divisors[slot] != 0) continue;
        unsplit.push_back(composites[slot]);
        slotOfUnsplit.push_back(slot);
    }
    std::vector<uint64_t> unsplitDivisors(unsplit.size());
    if (!unsplit.empty())
        findFactorsEcm(unsplit.data(), static_cast<int>(unsplit.size()), unsplitDivisors.data(), kEcmCurveBudget);
    for (size_t u = 0; u < unsplit.size(); ++u) divisors[slotOfUnsplit[u]] = unsplitDivisors[u];
    for (size_t slot = 0; slot < pending.size(); ++slot) {
        const uint64_t n = composites[slot];
        const uint64_t divisor = divisors[slot] != 0 ? divisors[slot] : findFactorRho(n);
        const int multiplicity = pending[slot].multiplicity;
        splitIntoPrimes(divisor, multiplicity, false, kSplitMethods, found[slot], nullptr);
        splitIntoPrimes(n / divisor, multiplicity, false, kSplitMethods, found[slot], nullptr);
        const int i = valueOfSlot[slot];
        counts[i] = tableOfPrimes(found[slot], tables[i]);
    }
}

}  // namespace

void factorizeMany(const uint64_t* values, int count, FactorTable* tables, int* counts) {
#if TUL_VECTOR_LANES
    if (lanePath() == LanePath::vector) {
        factorizeOnVectorLanes(values, count, tables, counts);
        for (int i = 0; i < count; ++i) TUL_POSTCONDITION(detail::isFactorisationOf(values[i], tables[i], counts[i]));
        return;
    }
#endif
    factorizeOnScalarLanes(values, count, tables, counts);
    for (int i = 0; i < count; ++i) TUL_POSTCONDITION(detail::isFactorisationOf(values[i], tables[i], counts[i]));
}

}  // namespace tul
