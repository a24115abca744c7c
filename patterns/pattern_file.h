// What the elevation and azimuth runs share: the gains of a list of
// directions, the 30 dB floor of a pattern, and the lines of a pattern file.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "patterns/far_field.h"
#include "platform/files.h"

namespace patterns {

// The gains in dBi of a list of directions, index for index.
using GainsFunction = std::function<std::vector<double>(const std::vector<Direction>&)>;

// The gains of FarFieldGain for the run's array, on the analysis threads.
// The function refers to `in`, which must outlive it.
GainsFunction FarFieldGains(const PatternInputs& in);

// The lowest gain a pattern file shows: at most 30 dB below the maximum
// `best`, and never below the lowest gain `low` itself.
double PatternFloor(double best, double low);

// The cuts a run is asked for: the azimuth of the elevation cut, -90 to 90
// degrees, and the take-off angle of the azimuth cut, 0 to kMaxTakeOffDeg.
constexpr double kMaxTakeOffDeg = 89;
bool AzimuthOutOfRange(double azimuthDeg);
bool TakeOffOutOfRange(double takeOffDeg);

// Line 3 of both pattern files: frequency, ground and height of the run.
std::string PatternParameterLine(const PatternInputs& in);

// One data line of a pattern file per row (angle, gain, zero line), each
// the FillTemplate text of the row; the texts are formed on the analysis
// threads and written in order.
void WriteDataLines(platform::OutFile& file, const char* dataLine, const std::vector<std::array<double, 3>>& rows);

}  // namespace patterns
