// Which lanes ECM's curves run in: the eight-lane vector arithmetic where the
// CPU has it, the scalar lanes everywhere else. The program never chooses;
// tests and benchmarks force a path to run both on one machine.
#pragma once

namespace tul {

enum class LanePath { scalar, vector };

// The path in use: vector when cpuHasVectorLanes(), unless a test chose.
LanePath lanePath();

// For tests and benchmarks: sets the path and returns true, or returns false
// and changes nothing when the vector path is asked for where it cannot run.
bool chooseLanePath(LanePath path);

}  // namespace tul
