// What the processor and the operating system let the engine use, asked of
// the processor itself (CPUID and XGETBV), never inferred from its model.
#pragma once

namespace tul {

// True when the CPU has AVX-512F, VL, DQ and IFMA and the operating system saves
// the opmask and all 512-bit registers across context switches; always false
// where this build has no vector lanes. Asked once, then remembered.
bool cpuHasVectorLanes();

}  // namespace tul
