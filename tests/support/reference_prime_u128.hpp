// Modular arithmetic by plain doubling and a Miller-Rabin test on two-word
// values, for the tests' own use, written apart from the engine's so that a
// fault in the engine cannot vouch for itself; and random two-word values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "factor/arith/u128.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"

#if TUL_U128

namespace tul::test {

inline u128 fromWords(uint64_t high, uint64_t low) { return (static_cast<u128>(high) << 64) | low; }

inline u128 addMod(u128 a, u128 b, u128 n) {
    const u128 s = a + b;
    return s < a || s >= n ? s - n : s;
}

inline u128 mulMod(u128 a, u128 b, u128 n) {
    a %= n;
    u128 result = 0;
    for (int bit = 127; bit >= 0; --bit) {
        result = addMod(result, result, n);
        if ((b >> bit) & 1) result = addMod(result, a, n);
    }
    return result;
}

inline u128 powMod(u128 base, u128 exponent, u128 n) {
    u128 result = 1 % n;
    for (int bit = 127; bit >= 0; --bit) {
        result = mulMod(result, result, n);
        if ((exponent >> bit) & 1) result = mulMod(result, base, n);
    }
    return result;
}

inline bool strongProbablePrime(u128 n, u128 base) {
    u128 d = n - 1;
    int twos = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++twos;
    }
    u128 x = powMod(base, d, n);
    if (x == 1 || x == n - 1) return true;
    for (int i = 1; i < twos; ++i) {
        x = mulMod(x, x, n);
        if (x == n - 1) return true;
    }
    return false;
}

// Miller-Rabin to the first 20 primes: not proven exact above 2^81, but its
// composites that pass are rare far beyond what random tests meet, and
// share no code with the engine's Baillie-PSW.
inline bool referenceIsPrime(u128 n) {
    if (n >> 64 == 0) return referenceIsPrime(static_cast<uint64_t>(n));
    constexpr int kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
    for (const int base : kBases) {
        if (n % static_cast<u128>(base) == 0) return false;
    }
    return std::all_of(std::begin(kBases), std::end(kBases),
                       [n](int base) { return strongProbablePrime(n, static_cast<u128>(base)); });
}

class Random {
public:
    u128 next() { return fromWords(generator_.next(), generator_.next()); }
    // Uniform enough over [2^(bits-1), 2^bits).
    u128 ofBits(int bits) {
        const u128 top = u128{1} << (bits - 1);
        return top | (next() & (top - 1));
    }
    u128 primeOfBits(int bits) {
        for (;;) {
            const u128 candidate = ofBits(bits) | 1;
            if (referenceIsPrime(candidate)) return candidate;
        }
    }

private:
    Xorshift generator_;
};

}  // namespace tul::test

#endif
