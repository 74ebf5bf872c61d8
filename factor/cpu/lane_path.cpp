// The one record of the lane path, set from the CPU on first use.
#include "factor/cpu/lane_path.hpp"

#include "factor/cpu/cpu_features.hpp"

namespace tul {
namespace {

LanePath& chosenPath() {
    static LanePath path = cpuHasVectorLanes() ? LanePath::vector : LanePath::scalar;
    return path;
}

}  // namespace

LanePath lanePath() { return chosenPath(); }

bool chooseLanePath(LanePath path) {
    if (path == LanePath::vector && !cpuHasVectorLanes()) return false;
    chosenPath() = path;
    return true;
}

}  // namespace tul
