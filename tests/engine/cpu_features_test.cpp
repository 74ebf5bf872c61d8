// The run-time choice of lanes: the CPU check against what Linux reports for
// the same CPU, and the path that tests may force.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/lane_path.hpp"
#include "factor/cpu/vector_target.hpp"

namespace {

#if TUL_VECTOR_LANES && defined(__linux__)
// The kernel lists a flag only when the CPU has it and the kernel saves its
// state, which is what CPUID and XGETBV together say.
TEST(CpuFeaturesTest, AgreesWithTheKernelsFlags) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    if (!cpuinfo) GTEST_SKIP() << "no /proc/cpuinfo";
    std::string line;
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    std::istringstream words(line);
    bool f = false, vl = false, dq = false, ifma = false;
    for (std::string word; words >> word;) {
        f = f || word == "avx512f";
        vl = vl || word == "avx512vl";
        dq = dq || word == "avx512dq";
        ifma = ifma || word == "avx512ifma";
    }
    EXPECT_EQ(tul::cpuHasVectorLanes(), f && vl && dq && ifma) << line;
}
#endif

TEST(LanePathTest, StartsOnTheBestPathAndRefusesOneItCannotRun) {
    EXPECT_EQ(tul::lanePath(), tul::cpuHasVectorLanes() ? tul::LanePath::vector : tul::LanePath::scalar);
    EXPECT_TRUE(tul::chooseLanePath(tul::LanePath::scalar));
    EXPECT_EQ(tul::lanePath(), tul::LanePath::scalar);
    EXPECT_EQ(tul::chooseLanePath(tul::LanePath::vector), tul::cpuHasVectorLanes());
    EXPECT_EQ(tul::lanePath(), tul::cpuHasVectorLanes() ? tul::LanePath::vector : tul::LanePath::scalar);
}

}  // namespace
