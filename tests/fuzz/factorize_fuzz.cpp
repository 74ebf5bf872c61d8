// Fuzzes the factorisation engine. The oracle: every reported prime passes an
// independent exact primality test, the primes strictly increase, the prime
// powers multiply up to the value, and no slot outside 1..count is touched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factor/factor_table.hpp"
#include "factor/factorize.hpp"
#include "tests/support/reference_prime.hpp"

namespace {

using tul::test::primeAtOrAbove;
using tul::test::referenceIsPrime;

void check(bool holds, const char* what, uint64_t n) {
    if (holds) return;
    std::fprintf(stderr, "factorize fuzz: %s for %llu\n", what, static_cast<unsigned long long>(n));
    std::abort();
}

uint64_t readWord(const uint8_t* data, size_t size, size_t at, size_t bytes) {
    uint64_t word = 0;
    for (size_t i = 0; i < bytes && at + i < size; ++i) word |= uint64_t{data[at + i]} << (8 * i);
    return word;
}

// The first byte picks how the rest becomes a value, so that the fuzzer
// reaches the hard shapes (products of two large primes, powers of primes)
// as readily as random values.
uint64_t valueFrom(const uint8_t* data, size_t size) {
    switch (data[0] % 4) {
        case 0: return readWord(data, size, 1, 8);
        case 1: return primeAtOrAbove(readWord(data, size, 1, 4)) * primeAtOrAbove(readWord(data, size, 5, 4));
        case 2: {
            const uint64_t p = primeAtOrAbove(readWord(data, size, 1, 2) | 2);
            return data[0] % 8 < 4 ? p * p * p : p * p;
        }
        default: {
            uint64_t n = 1;
            for (size_t at = 1; at + 1 < size; at += 2) {
                const uint64_t factor = readWord(data, size, at, 2) | 1;
                if (n > UINT64_MAX / factor) break;
                n *= factor;
            }
            return n;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint64_t n = valueFrom(data, size);
    if (n < 2) return 0;

    constexpr uint64_t kUntouched = 0xfeedfacecafebeefu;
    tul::FactorTable table;
    table.prime.fill(kUntouched);
    table.exponent.fill(kUntouched);
    const int count = tul::factorize(n, table);
    check(count >= 1 && count < tul::kFactorTableSlots, "count", n);
    check(table.prime[0] == kUntouched && table.exponent[0] == kUntouched, "slot 0 written", n);
    for (int slot = count + 1; slot < tul::kFactorTableSlots; ++slot) {
        check(table.prime[slot] == kUntouched && table.exponent[slot] == kUntouched, "slot after count written", n);
    }
    uint64_t product = 1;
    for (int slot = 1; slot <= count; ++slot) {
        const uint64_t p = table.prime[slot];
        check(referenceIsPrime(p), "a listed factor is not prime", n);
        check(slot == 1 || p > table.prime[slot - 1], "primes out of order", n);
        check(table.exponent[slot] >= 1 && table.exponent[slot] < 64, "exponent", n);
        for (uint64_t e = 0; e < table.exponent[slot]; ++e) {
            check(p <= n / product, "product exceeds the value", n);
            product *= p;
        }
    }
    check(product == n, "product differs from the value", n);
    return 0;
}
