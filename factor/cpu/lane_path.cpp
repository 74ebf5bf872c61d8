// The one record of the lane path, set from the CPU on first use unless a
// program chose first. Choosing the scalar path asks the CPU nothing: in a
// virtual machine each CPUID traps to the hypervisor (about a microsecond
// here), which a run of one value would pay for nothing.
#include "factor/cpu/lane_path.hpp"

#include <atomic>

#include "factor/cpu/cpu_features.hpp"

namespace tul {
namespace {

// 0 until the path is chosen or first asked for, then the path plus one.
std::atomic<int> chosen{0};

int recordOf(LanePath path) { return static_cast<int>(path) + 1; }

}  // namespace

LanePath lanePath() {
    int record = chosen.load(std::memory_order_relaxed);
    if (record == 0) {
        // Threads that ask at once find the same answer; a choice made
        // meanwhile stands.
        const int found = recordOf(cpuHasVectorLanes() ? LanePath::vector : LanePath::scalar);
        record = chosen.compare_exchange_strong(record, found, std::memory_order_relaxed) ? found : record;
    }
    return static_cast<LanePath>(record - 1);
}

bool chooseLanePath(LanePath path) {
    if (path == LanePath::vector && !cpuHasVectorLanes()) return false;
    chosen.store(recordOf(path), std::memory_order_relaxed);
    return true;
}

}  // namespace tul
