// The factorisation report on the console: the progress line while the value
// is factored, then over it the prime message, the message that 1 has no
// prime factors, or the list of prime powers with the check product.
#pragma once

#include <cstdint>

namespace tul {

// value is between 1 and 8,999,999,999,999,999,999.
void factorAndReport(uint64_t value);

}  // namespace tul
