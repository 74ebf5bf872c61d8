// The chains of the primes from 17 to the largest B1, and the check, at
// compile time, that each computes its prime.
#include "factor/ecm/chain_table.hpp"

#include "factor/arith/prime_sieve.hpp"

namespace tul::ecm {
namespace {

constexpr auto kIsPrime = sievePrimes<kLargestB1 + 1>();

struct ChainTable {
    std::array<int, kChainPrimeCount> prime;
    std::array<LucasChain, kChainPrimeCount> chain;
};

constexpr ChainTable makeChainTable() {
    ChainTable table{};
    int count = 0;
    for (int p = 17; p <= kLargestB1; ++p) {
        if (!kIsPrime[p]) continue;
        if (count == kChainPrimeCount) return ChainTable{};  // too many: the check below fails
        table.prime[count] = p;
        table.chain[count++] = cheapestChain(static_cast<uint64_t>(p));
    }
    return table;
}
constexpr ChainTable kChainTable = makeChainTable();

// Follows a chain on the multiples a, b and a - b themselves: every sum must
// have its difference at hand and a nonzero one, and the result must be p.
constexpr bool chainComputes(const LucasChain& chain, int p) {
    int a = 2, b = 1, c = 1;
    auto sumIsValid = [](int x, int y, int difference) {
        return difference != 0 && (x - y == difference || y - x == difference);
    };
    for (int i = 0; i < chain.length; ++i) {
        // Only the x of C counts, so C may be either a - b or b - a.
        if (c != a - b && c != b - a) return false;
        const int oldA = a, oldB = b, oldC = a - b;
        switch (chain.step[i]) {
            case kSwap:
                a = oldB;
                b = oldA;
                break;
            case kThirds:
                if (!sumIsValid(oldA, oldB, oldC) || !sumIsValid(oldA + oldB, oldA, oldB) ||
                    !sumIsValid(oldA + oldB, oldB, oldA))
                    return false;
                a = 2 * oldA + oldB;
                b = oldA + 2 * oldB;
                break;
            case kHalfDifference:
                if (!sumIsValid(oldA, oldB, oldC)) return false;
                a = 2 * oldA;
                b = oldA + oldB;
                break;
            case kDifference:
                if (!sumIsValid(oldA, oldB, oldC)) return false;
                b = oldA + oldB;
                c = oldB;
                break;
            case kHalf:
                if (!sumIsValid(oldA, oldC, oldB)) return false;
                a = 2 * oldA;
                c = oldA + oldC;
                break;
            case kThirdMinusE:
                if (!sumIsValid(oldA, oldB, oldC) || !sumIsValid(2 * oldA, oldA + oldB, oldC)) return false;
                a = 3 * oldA;
                b = 3 * oldA + oldB;
                c = oldB;
                break;
            case kThirdMinusTwoE:
                if (!sumIsValid(oldA, oldB, oldC) || !sumIsValid(oldA + oldB, oldA, oldB)) return false;
                a = 3 * oldA;
                b = 2 * oldA + oldB;
                break;
            case kThirdOfDifference:
                if (!sumIsValid(oldA, oldB, oldC) || !sumIsValid(oldA, oldC, oldB)) return false;
                a = 3 * oldA;
                b = oldA + oldB;
                c = 2 * oldA - oldB;
                break;
            case kHalveE:
                if (!sumIsValid(oldC, -oldB, oldA)) return false;
                b = 2 * oldB;
                c = oldC - oldB;
                break;
        }
    }
    return sumIsValid(a, b, c) && a + b == p;
}

constexpr bool everyChainComputesItsPrime() {
    for (int i = 0; i < kChainPrimeCount; ++i) {
        if (kChainTable.prime[i] == 0) return false;  // fewer primes than kChainPrimeCount
        if (!chainComputes(kChainTable.chain[i], kChainTable.prime[i])) return false;
    }
    return true;
}
static_assert(everyChainComputesItsPrime(), "a Lucas chain does not compute its prime, or kChainPrimeCount is wrong");

}  // namespace

const std::array<int, kChainPrimeCount> kChainPrimes = kChainTable.prime;
const std::array<LucasChain, kChainPrimeCount> kChains = kChainTable.chain;

}  // namespace tul::ecm
