// The context every stage of an analysis run shares: the run constants,
// computed afresh at every start, the free-memory line and the normal end of
// the program.  It sits below the model so that every layer may use it.
#pragma once

namespace run {

// Run constants, computed afresh at every start from atan(1).
struct RunConstants {
  double quarterPi, halfPi, pi, twoPi, radPerDeg, degPerRad, freeSpaceImpedance;
  float pauseSeconds;
};
const RunConstants& Constants();  // the constants of the current run
void ComputeRunConstants();

// LocateCursor(2, 1); "Free Memory ###.## K" with the pool's free bytes / 1024; end the line.
void ShowFreeMemory();

// End the program; the screen is left as it is.
[[noreturn]] void EndProgram();

}  // namespace run
