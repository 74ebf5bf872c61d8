// Which lanes ECM's curves run in: the eight-lane vector arithmetic where the
// CPU has it, the scalar lanes everywhere else. A program that factors one
// value in a fresh process holds the scalar path, which is the faster cold;
// tests and benchmarks force a path to run both on one machine.
#pragma once

namespace tul {

enum class LanePath { scalar, vector };

// The path in use: vector when cpuHasVectorLanes(), unless one was chosen.
LanePath lanePath();

// Sets the path and returns true, or returns false and changes nothing when
// the vector path is asked for where it cannot run. Called before the engine
// runs on other threads.
bool chooseLanePath(LanePath path);

}  // namespace tul
