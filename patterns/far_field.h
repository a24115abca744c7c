// Far-field gain of the array over a flat lossy ground.
#pragma once

#include <utility>
#include <vector>

#include "emf/complex.h"
#include "emf/ground.h"

namespace patterns {

using emf::GroundIndex;
using emf::Complex;

struct PatternInputs {
  std::vector<Complex> patternCurrent;  // index 0 = element 1
  int elementCount = 0;
  double wavenumber = 0;
  double height = 0;
  std::vector<double> position;
  std::vector<double> length;
  std::vector<Complex> baseCurrent;
  double inputResistance = 0;
  double electricalHeight = 0;
  GroundIndex ground;
  // The array data as read, for the file headers of the pattern runs.
  double frequencyMHz = 0, conductivity = 0, dielectricConstant = 0;
};

// Far-field factor of one element of electrical half-length kh = k L / 2
// (cosKh its extended cosine) in a direction at cosine u to the wire axis,
// w = 1 - u^2 as a stored double: (cos(kh u) - cos(kh)) / w, and the limit
// kh sin(kh) / 2 along the axis (w = 0).  The general expression serves
// every half-length, a half-wave element included.
double ElementFactor(double kh, base::ext cosKh, double u, double w);

// The gain given to a direction whose power ratio is not above zero (an
// exact null): very low but finite, so the pattern floor raises it.
constexpr double kNullGainDb = -999.0;

// True when the array has a gain pattern: a positive input resistance and a
// positive input power Rin |I_fed|^2 / 2.  The run driver checks it before
// the pattern runs and shows a message instead of the patterns otherwise.
bool PatternDefined(const PatternInputs& in);

// Gain in dBi towards (theta, phi), radians.  Needs PatternDefined(in);
// otherwise every direction gets kNullGainDb.
double FarFieldGain(const PatternInputs& in, double theta, double phi);

// A direction (theta, phi) of a pattern run, radians.
using Direction = std::pair<double, double>;

// FarFieldGain for every direction, index for index.
std::vector<double> DirectionGains(const PatternInputs& in, const std::vector<Direction>& directions);

}  // namespace patterns
