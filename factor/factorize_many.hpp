// The factorisation engine for many values at once: the same tables as
// factorize, one per value, with the splits that need ECM sent through the
// lanes together, a value a lane (and the values' primality tests through the
// vector lanes together, where the CPU has them).
#pragma once

#include <cstdint>

#include "factor/factor_table.hpp"

namespace tul {

// For each of the count values, each >= 2, fills tables[i] as factorize(values[i],
// tables[i]) would and sets counts[i] to what it returns.
void factorizeMany(const uint64_t* values, int count, FactorTable* tables, int* counts);

}  // namespace tul
