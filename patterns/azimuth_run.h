// The azimuth pattern run: AZIMPATT.DAT, the gain on the cone of one
// take-off angle.
#pragma once

#include "patterns/far_field.h"
#include "patterns/pattern_file.h"

namespace patterns {

// Writes AZIMPATT.DAT with the gains of FarFieldGain.
void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg);

// The same run with the gains of any model (the header lines still come
// from `in`).
void AzimuthPatternRun(const PatternInputs& in, double takeOffDeg, const GainsFunction& gains);

}  // namespace patterns
