#pragma once

#include <functional>
#include <string>

#include "patterns/far_field.h"

namespace patterns {

// Gain in dBi towards (theta, phi), radians.
using GainFunction = std::function<double(double theta, double phi)>;

// Writes ELEVPATT.DAT; returns the take-off angle of maximum gain (degrees).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg);

// The same run with the gain taken from `gain` instead of FarFieldGain (the
// header lines still come from `in`).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainFunction& gain);

// Line 3 of both pattern files: frequency, ground and height of the run.
std::string PatternParameterLine(const PatternInputs& in);

}  // namespace patterns
