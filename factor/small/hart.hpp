// Hart's one-line factoring below 2^32: the first try at splitting a rest of
// two primes, which most products give up in about a hundred tries.
#pragma once

#include <cstdint>

namespace tul {

// The tries before it gives up: about one product of two primes in 2000 needs more.
constexpr uint64_t kHartTries = 1024;

// A proper factor of odd n, or 0 when kHartTries tries found none (always for a prime).
uint32_t findFactorHart(uint32_t n);

}  // namespace tul
