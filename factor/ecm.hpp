// Lenstra's elliptic curve method on Montgomery curves: finds a factor of a
// composite with no small prime factor, fastest when both factors are large.
#pragma once

#include <cstdint>

namespace tul {

// How many curves a search tries before it gives up.
constexpr int kEcmCurveBudget = 400;

// n must be odd and composite, not a prime power, with no prime factor below
// 64. Returns a proper factor of n, or 0 when each of the first
// maxCurves curves (a multiple of four) has failed.
uint64_t findFactorEcm(uint64_t n, int maxCurves = kEcmCurveBudget);

}  // namespace tul
