// The main flow of the analysis program and its run constants.
#pragma once

#include <string>

#include "driver/array_file.h"
#include "model/solution.h"
#include "patterns/far_field.h"

namespace flow {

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

// The switch file CHECKMOD.TXT: true when its first text item is exactly
// "ON", "on" or "On".
bool SelfChecksSwitchedOn();

// "Another Run?  Y/N" at (12, 30): true for Y, y or Enter, false for N or n;
// any other key beeps and asks again.
bool AskAnotherRun();

// After "Error in FACTOR" (the solution stage left its key queued): take
// that key, show that no currents can be computed for the array, and wait
// for a key; the run ends there and "Another Run?" follows.
void ShowNoCurrents();

// The inputs of the pattern runs, from the array and its solution.
patterns::PatternInputs MakePatternInputs(const arrayfile::ArraySpec& spec, const model::Solution& s);

// The whole analysis program: title, switch file, runs, "Another Run?".
void RunAnalysisSession();

}  // namespace flow
