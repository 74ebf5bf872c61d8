// Lenstra's elliptic curve method on Montgomery curves: finds a factor of a
// composite with no small prime factor, fastest when both factors are large.
#pragma once

#include <cstdint>

namespace tul {

// How many curves a search tries before it gives up, so that a search can
// never run on for ever. The hardest plan's yield is about 0.15 a curve
// (plan 4 on balanced products of two 32-bit primes, tul-ecm-yield), so 400
// curves all fail with a chance of about 0.85^400 < 10^-28: in practice rho,
// which takes over then, never runs after ECM, while the budget still bounds
// the search's time by a few milliseconds.
constexpr int kEcmCurveBudget = 400;

// How many curves a single value tries on the scalar lanes before the rest
// go to the vector lanes, where the CPU has them.
constexpr int kScalarCurvesFirst = 4;

// n must be odd and composite, not a prime power, with no prime factor below
// 64. Returns a proper factor of n, or 0 when each of the first
// maxCurves curves (a multiple of four) has failed.
uint64_t findFactorEcm(uint64_t n, int maxCurves = kEcmCurveBudget);

// findFactorEcm for many values at once, each as findFactorEcm takes it:
// divisor[i] is a proper factor of n[i], or 0 when maxCurves curves have
// failed on it. A value a lane with its own modulus, on the vector lanes where
// the CPU has them, else eight to a round on the scalar lanes.
void findFactorsEcm(const uint64_t* n, int count, uint64_t* divisor, int maxCurves = kEcmCurveBudget);

// Pollard's P-1 on many values, each odd, eight a round on the scalar lanes:
// divisor[i] is a proper factor of n[i], or 0 when neither stage gave one.
void findFactorsPMinusOne(const uint64_t* n, int count, uint64_t* divisor);

}  // namespace tul
