// The main flow of the analysis program.
#pragma once

#include <string>

#include "base/array_spec.h"
#include "emf/ground.h"
#include "emf/solution.h"
#include "patterns/far_field.h"

namespace session {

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

// The whole analysis program: title, switch file, runs, "Another Run?".
void RunAnalysisSession();

}  // namespace session
