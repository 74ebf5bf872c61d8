// The texts of the factorisation report, built from the value and its filled
// factor table alone: nothing is factored or written here.
#pragma once

#include <cstdint>
#include <string>

#include "factor/factor_table.hpp"

namespace tul {

// The progress line that stands while value is factored.
std::string progressText(uint64_t value);

// What replaces the progress line once slots 1..factorCount of table hold the
// factorisation of value: the prime message, the message that 1 (an empty
// table) has no prime factors, or the prime powers with the check product.
std::string reportText(uint64_t value, const FactorTable& table, int factorCount);

}  // namespace tul
