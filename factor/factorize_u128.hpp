// The engine for two-word values, up to 2^128 - 1: the distinct primes of a
// number with exponents. Only where the compiler has a 128-bit integer
// (TUL_U128); elsewhere the engine stops at 64 bits.
#pragma once

#include <array>
#include <cstdint>

#include "factor/arith/u128.hpp"
#include "factor/progress.hpp"

#if TUL_U128

namespace tul {

// No value below 2^128 has more than 26 distinct primes (the product of the
// first 27 passes 2^128).
constexpr int kFactorTableU128Slots = 26;

// Slots 0..count-1 hold the distinct primes in increasing order, each with the
// number of times it divides.
struct FactorTableU128 {
    std::array<u128, kFactorTableU128Slots> prime{};
    std::array<int, kFactorTableU128Slots> exponent{};
    int count = 0;
};

// For n >= 2. Below 2^64 it is factorize's answer. With `progress`, the
// stages it enters and ECM's curves are stored there as it goes.
FactorTableU128 factorizeU128(u128 n, Progress* progress = nullptr);

}  // namespace tul

#endif
