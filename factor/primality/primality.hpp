// Deterministic primality test, exact for every 64-bit value.
#pragma once

#include <cstdint>

namespace tul {

bool isPrime(uint64_t n);

}  // namespace tul
