// ECM on the vector lanes: the same driver and stages as the scalar lanes,
// over VectorLanes. Call these only where cpuHasVectorLanes().
#pragma once

#include <cstdint>

namespace tul::ecm {

// Many curves on one value: findFactorEcm's search on the vector lanes, for
// odd n, from curve firstCurve on: one batch of eight curves (one register a
// residue, the shorter wait where most values end), then sixteen a batch;
// maxCurves is rounded up to whole batches.
uint64_t searchWithVectorCurves(uint64_t n, int maxCurves, int firstCurve);

// Many values at once, each odd and composite, not a prime power, with no
// prime factor below 64: sets divisor[i] to a proper factor of n[i], or to 0
// when maxCurves curves have failed on it. Each lane holds one value, all
// values in a vector have the same plan, and a lane whose value is done takes
// the next waiting one at once.
void factorManyWithVectorCurves(const uint64_t* n, int count, uint64_t* divisor, int maxCurves);

}  // namespace tul::ecm
