// The main flow of the analysis program.
#pragma once

#include <string>

#include "driver/array_file.h"
#include "model/ground.h"
#include "model/solution.h"
#include "patterns/far_field.h"

namespace flow {

// The switch file CHECKMOD.TXT: true when its first text item is exactly
// "ON", "on" or "On".
bool SelfChecksSwitchedOn();

// "Another Run?  Y/N" at (12, 30): true for Y, y or Enter, false for N or n;
// any other key beeps and asks again.
bool AskAnotherRun();

// The inputs of the pattern runs, from the array, its ground and its solution.
patterns::PatternInputs MakePatternInputs(const arrayfile::ArraySpec& spec, const model::GroundIndex& ground,
                                          const model::Solution& s);

// The whole analysis program: title, switch file, runs, "Another Run?".
void RunAnalysisSession();

}  // namespace flow
