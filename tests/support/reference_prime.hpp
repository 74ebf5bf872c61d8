// An exact primality test, the primes next to a value, and the modular
// product under them, for the tests' own use, written apart from the engine's
// so that a fault in the engine cannot vouch for itself.
#pragma once

#include <cstdint>

namespace tul::test {

// Miller-Rabin with the first twelve primes as bases: exact below 3.3e24, so
// for every 64-bit value.
bool referenceIsPrime(uint64_t n);

// The largest prime below n, for n >= 3.
uint64_t primeBelow(uint64_t n);

// The smallest prime from n on (n itself when it is prime), for n up to the
// largest 64-bit prime.
uint64_t primeAtOrAbove(uint64_t n);

// a * b mod m for any a and b, m > 0.
uint64_t referenceMulMod(uint64_t a, uint64_t b, uint64_t m);

}  // namespace tul::test
