// Trial division by the odd primes of a fixed table, each test a multiply by
// the prime's inverse mod 2^64 and a compare, with no hardware divide.
#pragma once

#include <cstdint>

#include "factor/arith/odd_primes.hpp"
#include "factor/trial/found_primes.hpp"

namespace tul {

// The table is the whole list of odd primes, 3 to 8161 (odd_primes.hpp).
constexpr int kTablePrimeCount = kOddPrimeCount;

// Records 2 as often as it divides n and returns n without those factors.
uint64_t divideOutTwos(uint64_t n, FoundPrimes& found);

// Records every table prime with index in [first, last) that divides n, as
// often as it divides, and returns what is left. Stops early, recording the
// rest as a prime, once a table prime's square (tested every few primes)
// exceeds what is left: so the result is 1 or a number that no table prime
// with index in [first, last) divides.
uint64_t divideOutTablePrimes(uint64_t n, int first, int last, FoundPrimes& found);

}  // namespace tul
