// The elevation pattern run: ELEVPATT.DAT, the gain in the vertical plane
// through one azimuth.
#pragma once

#include "patterns/far_field.h"
#include "patterns/pattern_file.h"

namespace patterns {

// Writes ELEVPATT.DAT with the gains of FarFieldGain; returns the take-off
// angle of maximum gain (degrees).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg);

// The same run with the gains of any model (the header lines still come
// from `in`).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainsFunction& gains);

}  // namespace patterns
