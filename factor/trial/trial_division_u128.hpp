// Trial division of a two-word value by the odd primes of the table, each
// test a multiply by the prime's inverse mod 2^128 and a compare.
#pragma once

#include "factor/arith/u128.hpp"

#if TUL_U128

namespace tul {

// Prime factors of a two-word value as found: unordered, one entry a division.
struct FoundPrimesU128 {
    u128 prime[128];  // a 128-bit value has at most 127 prime factors
    int count = 0;
};

inline void addFound(FoundPrimesU128& found, u128 prime) { found.prime[found.count++] = prime; }

// Records every odd table prime (3 to 8161) that divides the odd n, as often
// as it divides, and returns what is left, but stops as soon as that is below
// 2^64: the one-word engine takes it from there. (While n has two words no
// table prime's square reaches it, so there is no earlier end.)
u128 divideOutTablePrimesU128(u128 n, FoundPrimesU128& found);

}  // namespace tul

#endif
