// An exact primality test for the tests' own use, written apart from the
// engine's so that a fault in the engine cannot vouch for itself.
#pragma once

#include <cstdint>

namespace tul::test {

// Miller-Rabin with the first twelve primes as bases: exact below 3.3e24, so
// for every 64-bit value.
bool referenceIsPrime(uint64_t n);

}  // namespace tul::test
