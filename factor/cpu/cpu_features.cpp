// CPUID for the instruction sets, XGETBV for the register state the operating
// system has enabled: a hypervisor may hide AVX-512 from a CPU that has it, and
// an OS that does not save the ZMM registers makes them unusable.
#include "factor/cpu/cpu_features.hpp"

#include <cstdint>

#include "factor/cpu/vector_target.hpp"

#if TUL_VECTOR_LANES
#include <cpuid.h>
#endif

namespace tul {
namespace {

#if TUL_VECTOR_LANES
// XCR0 through XGETBV, spelled as bytes: the mnemonic needs an assembler that
// knows it, and _xgetbv needs -mxsave.
uint64_t extendedControlRegister0() {
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
    return (uint64_t{high} << 32) | low;
}

bool askCpu() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
    constexpr unsigned kOsxsave = 1u << 27;  // XGETBV is there and the OS uses XSAVE
    if ((ecx & kOsxsave) == 0) return false;
    // SSE, AVX, opmask, the upper halves of ZMM0-15 and ZMM16-31.
    constexpr uint64_t kZmmState = 0x2 | 0x4 | 0x20 | 0x40 | 0x80;
    if ((extendedControlRegister0() & kZmmState) != kZmmState) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    constexpr unsigned kAvx512f = 1u << 16;
    constexpr unsigned kAvx512dq = 1u << 17;
    constexpr unsigned kAvx512ifma = 1u << 21;
    constexpr unsigned kAvx512vl = 1u << 31;
    constexpr unsigned kNeeded = kAvx512f | kAvx512dq | kAvx512ifma | kAvx512vl;
    return (ebx & kNeeded) == kNeeded;
}
#else
bool askCpu() { return false; }
#endif

}  // namespace

bool cpuHasVectorLanes() {
    static const bool has = askCpu();
    return has;
}

}  // namespace tul
