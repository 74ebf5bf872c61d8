// Numbers past 2^128 - 1, by GMP's arithmetic and GMP-ECM's curves, in a
// build that has both (TUL_BIG_NUMBERS).
#pragma once

#include <cstddef>
#include <string>

namespace tul::batch {

// The answer line for the digits (no sign, leading zeros allowed, a value past
// 2^128 - 1), in GNU factor's format, with p^e when `exponents` is set. The
// curves go on with rising bounds until every factor is found, however long
// that takes. An empty line, with the reason in `failure`, when GMP or
// GMP-ECM cannot be loaded.
std::string bigNumberAnswer(const char* digits, size_t length, bool exponents, std::string& failure);

}  // namespace tul::batch
