// Fuzzes the factorisation engine. The oracle: every reported prime passes an
// independent exact primality test, the primes strictly increase, the prime
// powers multiply up to the value, and no slot outside 1..count is touched.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factor/factor_table.hpp"
#include "factor/factorize.hpp"

namespace {

void check(bool holds, const char* what, uint64_t n) {
    if (holds) return;
    std::fprintf(stderr, "factorize fuzz: %s for %llu\n", what, static_cast<unsigned long long>(n));
    std::abort();
}

// a * b mod m by shifts and additions, one bit of b at a time, for a and b
// below m: nothing in common with the engine's arithmetic, and no 128-bit type.
uint64_t addMod(uint64_t a, uint64_t b, uint64_t m) { return a >= m - b ? a - (m - b) : a + b; }

uint64_t mulMod(uint64_t a, uint64_t b, uint64_t m) {
    uint64_t product = 0;
    for (int bit = 63 - std::countl_zero(b | 1); bit >= 0; --bit) {
        product = addMod(product, product, m);
        if ((b >> bit) & 1) product = addMod(product, a, m);
    }
    return product;
}

uint64_t powMod(uint64_t base, uint64_t exponent, uint64_t m) {
    uint64_t result = 1 % m;
    for (base %= m; exponent > 0; exponent >>= 1) {
        if (exponent & 1) result = mulMod(result, base, m);
        base = mulMod(base, base, m);
    }
    return result;
}

// Miller-Rabin with the first twelve primes as bases: exact below 3.3e24,
// so for every 64-bit value. Plain shift-and-add arithmetic, unlike the engine.
bool referenceIsPrime(uint64_t n) {
    constexpr uint64_t kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) return false;
    for (const uint64_t p : kBases) {
        if (n % p == 0) return n == p;
    }
    uint64_t odd = n - 1;
    int twos = 0;
    while (odd % 2 == 0) {
        odd /= 2;
        ++twos;
    }
    for (const uint64_t a : kBases) {
        uint64_t x = powMod(a, odd, n);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int i = 1; i < twos && composite; ++i) {
            x = mulMod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) return false;
    }
    return true;
}

uint64_t nextPrime(uint64_t from) {
    while (!referenceIsPrime(from)) ++from;
    return from;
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
        case 1: return nextPrime(readWord(data, size, 1, 4)) * nextPrime(readWord(data, size, 5, 4));
        case 2: {
            const uint64_t p = nextPrime(readWord(data, size, 1, 2) | 2);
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
