// Arithmetic modulo one small prime for the sieve's factor base: powers,
// the Legendre symbol's test and square roots by Tonelli-Shanks.
#pragma once

#include <cstdint>

namespace tul::qs {

constexpr uint32_t powModPrime(uint32_t base, uint32_t exponent, uint32_t p) {
    uint64_t result = 1 % p;
    uint64_t square = base % p;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = result * square % p;
        square = square * square % p;
    }
    return static_cast<uint32_t>(result);
}

// Whether a, 0 < a < p, is a square modulo the odd prime p (Euler's criterion).
constexpr bool isSquareModPrime(uint32_t a, uint32_t p) { return powModPrime(a, (p - 1) / 2, p) == 1; }

// A square root of the square a, 0 < a < p, modulo the odd prime p.
inline uint32_t squareRootModPrime(uint32_t a, uint32_t p) {
    if (p % 4 == 3) return powModPrime(a, (p + 1) / 4, p);
    uint32_t q = p - 1;
    int twos = 0;
    while (q % 2 == 0) {
        q /= 2;
        ++twos;
    }
    uint32_t nonSquare = 2;
    while (isSquareModPrime(nonSquare, p)) ++nonSquare;
    uint64_t c = powModPrime(nonSquare, q, p);
    uint64_t root = powModPrime(a, (q + 1) / 2, p);
    uint64_t t = powModPrime(a, q, p);
    int m = twos;
    while (t != 1) {
        int i = 0;
        for (uint64_t s = t; s != 1; s = s * s % p) ++i;
        uint64_t b = c;
        for (int j = 0; j < m - i - 1; ++j) b = b * b % p;
        root = root * b % p;
        c = b * b % p;
        t = t * c % p;
        m = i;
    }
    return static_cast<uint32_t>(root);
}

// a^-1 mod p for 0 < a < p, p an odd prime: Euclid's extended algorithm,
// a few divisions of small words.
inline uint32_t inverseModPrime(uint32_t a, uint32_t p) {
    int64_t r0 = p;
    int64_t r1 = a;
    int64_t t0 = 0;
    int64_t t1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        const int64_t r = r0 - q * r1;
        r0 = r1;
        r1 = r;
        const int64_t t = t0 - q * t1;
        t0 = t1;
        t1 = t;
    }
    return static_cast<uint32_t>(t0 < 0 ? t0 + p : t0);
}

}  // namespace tul::qs
