// The engine below 2^32, where every step fits 32-bit arithmetic.
#pragma once

#include <cstdint>

#include "factor/factor_table.hpp"

namespace tul {

constexpr uint64_t kSmallValueLimit = uint64_t{1} << 32;

// factorize for 2 <= n < kSmallValueLimit: the same table and count.
int factorizeSmall(uint32_t n, FactorTable& table);

}  // namespace tul
