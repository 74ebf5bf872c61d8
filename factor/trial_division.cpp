// The prime table is built at compile time: from the sieve, for each prime p its
// inverse mod 2^64 and the largest quotient (2^64 - 1) / p. p divides n exactly
// when n * inverse, the quotient if the division is exact, is at most that.
#include "factor/trial_division.hpp"

#include <array>

#include "factor/montgomery.hpp"
#include "factor/prime_sieve.hpp"

namespace tul {
namespace {

struct DivisorEntry {
    uint64_t inverse;
    uint64_t largestQuotient;
};

struct PrimeTable {
    std::array<uint32_t, kTablePrimeCount> prime;
    std::array<DivisorEntry, kTablePrimeCount> divisor;
};

constexpr PrimeTable makePrimeTable() {
    constexpr auto sieve = sievePrimes<static_cast<int>(kLargestTablePrime) + 1>();
    PrimeTable table{};
    int count = 0;
    for (int p = 3; p <= static_cast<int>(kLargestTablePrime); p += 2) {
        if (!sieve[p]) continue;
        table.prime[count] = static_cast<uint32_t>(p);
        uint64_t inverse = static_cast<uint64_t>(p);
        for (int i = 0; i < 6; ++i) inverse *= 2 - static_cast<uint64_t>(p) * inverse;
        table.divisor[count] = {inverse, UINT64_MAX / static_cast<uint64_t>(p)};
        ++count;
    }
    return table;
}

constexpr PrimeTable kTable = makePrimeTable();
static_assert(kTable.prime[kTablePrimeCount - 1] == kLargestTablePrime);

}  // namespace

uint64_t divideOutTwos(uint64_t n, FoundPrimes& found) {
    const int twos = countTrailingZeros(n);
    for (int i = 0; i < twos; ++i) addFound(found, 2);
    return n >> twos;
}

// The square test is made once per block of primes rather than for each: going
// on past the square root a little is cheaper than testing every time.
constexpr int kSquareTestBlock = 16;

uint64_t divideOutTablePrimes(uint64_t n, int first, int last, FoundPrimes& found) {
    for (int block = first; block < last; block += kSquareTestBlock) {
        const uint64_t p = kTable.prime[block];
        if (p * p > n) {
            if (n > 1) addFound(found, n);
            return 1;
        }
        const int end = block + kSquareTestBlock < last ? block + kSquareTestBlock : last;
        for (int i = block; i < end; ++i) {
            const DivisorEntry& d = kTable.divisor[i];
            while (n * d.inverse <= d.largestQuotient) {
                n *= d.inverse;
                addFound(found, kTable.prime[i]);
            }
        }
    }
    return n;
}

}  // namespace tul
