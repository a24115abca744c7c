#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "patterns/far_field.h"
#include "platform/files.h"

namespace patterns {

// Gain in dBi towards (theta, phi), radians.
using GainFunction = std::function<double(double theta, double phi)>;

// The gains of a list of directions, index for index.
using GainsFunction = std::function<std::vector<double>(const std::vector<Direction>&)>;

// The gains of FarFieldGain for the run's array (on the analysis threads),
// or of a gain function called direction by direction in order.
GainsFunction FarFieldGains(const PatternInputs& in);
GainsFunction GainsOneByOne(const GainFunction& gain);

// Writes ELEVPATT.DAT; returns the take-off angle of maximum gain (degrees).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg);

// The same run with the gain taken from `gain` instead of FarFieldGain (the
// header lines still come from `in`).
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainFunction& gain);
double ElevationPatternRun(const PatternInputs& in, double azimuthDeg, const GainsFunction& gains);

// One data line of a pattern file per row (angle, gain, zero line), each
// the FillTemplate text of the row; the texts are formed on the analysis
// threads and written in order.
void WriteDataLines(platform::OutFile& file, const char* dataLine, const std::vector<std::array<double, 3>>& rows);

// Line 3 of both pattern files: frequency, ground and height of the run.
std::string PatternParameterLine(const PatternInputs& in);

}  // namespace patterns
