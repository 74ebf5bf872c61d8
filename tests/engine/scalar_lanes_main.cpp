// Runs the engine tests on the scalar lanes, which a CPU with the vector lanes
// would otherwise never take in findFactorEcm and factorizeMany.
#include <gtest/gtest.h>

#include "factor/cpu/lane_path.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tul::chooseLanePath(tul::LanePath::scalar);
    return RUN_ALL_TESTS();
}
