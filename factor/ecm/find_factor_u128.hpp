// ECM on two-word values: the curves of the one-word search, in the two-word
// lane arithmetic, with bounds that rise level by level up to what factors of
// 64 bits need.
#pragma once

#include <cstddef>
#include <iterator>

#include "factor/arith/u128.hpp"
#include "factor/progress.hpp"

#if TUL_U128

namespace tul {

// The curves' bounds and counts, level by level: B1, B2 and how many curves.
struct EcmLevelU128 {
    int b1;
    int b2;
    int curves;
};

// Close to the usual choice for factors of 10, 13, 15, 20 and 25 digits
// (B1 = 150 to 50,000), with a B2 of 50 to 100 B1, which the stage 2 here
// (a product a pair of primes) pays for in time of the order of stage 1's.
constexpr EcmLevelU128 kEcmLevelsU128[] = {
    {150, 7'500, 8}, {600, 40'000, 16}, {2'000, 150'000, 32}, {11'000, 1'100'000, 120}, {50'000, 5'000'000, 400},
};

// How many curves the first `levels` levels run together.
constexpr int curvesOfLevels(size_t levels) {
    int curves = 0;
    for (size_t i = 0; i < levels && i < std::size(kEcmLevelsU128); ++i) curves += kEcmLevelsU128[i].curves;
    return curves;
}

constexpr int kAllCurvesU128 = curvesOfLevels(std::size(kEcmLevelsU128));

// n odd and composite, not a prime power, with no prime factor below 8167.
// A proper factor of n, or 0 when the first `curves` curves, counted across
// the levels in order and rounded up to whole batches of lanes, have failed.
// With `progress`, each level's B1 and the curves run are stored there.
u128 findFactorEcmU128(u128 n, int curves = kAllCurvesU128, Progress* progress = nullptr);

}  // namespace tul

#endif
