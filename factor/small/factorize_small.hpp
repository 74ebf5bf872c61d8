// The engine below 2^32, where every step fits 32-bit arithmetic.
#pragma once

#include <cstdint>

#include "factor/factor_table.hpp"

namespace tul {

constexpr uint64_t kSmallValueLimit = uint64_t{1} << 32;

// factorize for 2 <= n < kSmallValueLimit: the same table and count. The
// table of smallest factors is used once enough values have come to pay for
// building it; a single value is answered without it.
int factorizeSmall(uint32_t n, FactorTable& table);

// The same with `smallest` as the table of smallest factors (smallestFactors()),
// or by trial division alone when it is nullptr.
int factorizeSmallWith(uint32_t n, const uint8_t* smallest, FactorTable& table);

}  // namespace tul
