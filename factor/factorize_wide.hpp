// The engine's paths that factorize hides behind its size thresholds, opened
// for the tests so that each can be run alone on values a brute force checks.
// Not part of the engine's interface: the program and the tools call factorize.
#pragma once

#include <cstdint>

#include "factor/factor_table.hpp"
#include "factor/factorize_steps.hpp"

namespace tul::detail {

// factorize's 64-bit pipeline (trial division, primality, powers, rho and
// ECM) for any n >= 2, below 2^32 too, where factorize takes the 32-bit path.
int factorizeWide(uint64_t n, FactorTable& table);

// factorizeWide with other split methods, so that each can be run on sizes
// factorize never gives it: ECM below 2^40, rho alone above, rho after ECM.
int factorizeWide(uint64_t n, FactorTable& table, const SplitMethods& methods);

// Whether slots 1..count of the table are n's factorisation: the primes
// strictly increase, each passes isPrime, and their powers multiply back to n.
bool isFactorisationOf(uint64_t n, const FactorTable& table, int count);

}  // namespace tul::detail
