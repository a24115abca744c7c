#pragma once

#include "patterns/elevation_run.h"
#include "patterns/far_field.h"

namespace patterns {

// Writes AZIMPATT.DAT.
void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg);

// The same run with the gain taken from `gain` instead of FarFieldGain.
void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg, const GainFunction& gain);
void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg, const GainsFunction& gains);

}  // namespace patterns
