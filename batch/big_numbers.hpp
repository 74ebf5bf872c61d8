// Numbers past 2^128 - 1, by GMP's arithmetic and GMP-ECM's curves, in a
// build that has both (TUL_BIG_NUMBERS).
#pragma once

#include <cstddef>
#include <string>

#include "factor/progress.hpp"

namespace tul::batch {

// The answer line for the digits (no sign, leading zeros allowed, a value past
// 2^128 - 1), in GNU factor's format, with p^e when `exponents` is set. The
// curves go on with rising bounds until every factor is found, however long
// that takes. With `progress`, the stages and the curves are stored there as
// it goes. An empty line, with the reason in `failure`, when GMP or GMP-ECM
// cannot be loaded.
std::string bigNumberAnswer(const char* digits, size_t length, bool exponents, std::string& failure,
                            Progress* progress = nullptr);

}  // namespace tul::batch
