// The height of the array in the moment model.  The array-file reader keeps
// the interactive program's rule (a height below lambda / 8 raised to it,
// over real ground one above 5 wavelengths cut to 5 wavelengths), which the
// induced-EMF model needs; the moment model takes the height of the file,
// from kLowestMomentHeightWavelengths over the ground up to any height, and
// any height in free space.
#pragma once

#include <string>

#include "base/array_spec.h"

namespace analysis {

constexpr double kLowestMomentHeightWavelengths = 0.02;

// The array as the moment model takes it: spec with the height of its file
// (the reader's correction of the height undone, and no longer listed among
// its corrections) and the electrical height of that height.  A spec without
// a height correction, or whose height was set since the reading, is
// returned as it is.
base::ArraySpec WithFileHeight(const base::ArraySpec& spec);

// True when the array is over a ground (its file names one that is not
// vacuum), where the moment model has a lowest height.
bool OverGround(const base::ArraySpec& spec);

// The lowest height (m) the moment model takes over the ground at the
// frequency of spec: kLowestMomentHeightWavelengths of its wavelength.
double LowestMomentHeight(const base::ArraySpec& spec);

// Why the moment model cannot take the height of spec's file ("the height
// 0.01 m is below the lowest the moment model takes over ground, 0.02
// wavelengths (0.0414 m at 145 MHz)"), empty when it can.  The limit is
// shown rounded up to three digits, so that the value shown is taken.
std::string MomentHeightProblem(const base::ArraySpec& spec);

}  // namespace analysis
