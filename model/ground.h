// The ground under the array: image elements 2H below the real ones,
// weighted with the normal-incidence reflection factor of the ground.
#pragma once

#include "model/complex.h"

namespace model {

// Distance between element i (at boom position yi) and the image of another
// element j (at yj), the array at height h: sqrt(4 h^2 + (yi - yj)^2).
// The distance of an element from its own image is h * 2 (see ImageSelfSpacing).
double ImageSpacing(double h, double yi, double yj);
double ImageSelfSpacing(double h);

// Plane-wave reflection factor at normal incidence for horizontal currents,
// (1 - n) / (1 + n), with the refractive index n = sqrt(er - j 18000 sigma / f)
// (f in MHz): 0 for free space, towards -1 for a perfect conductor.
Complex GroundReflectionFactor(double dielectricConstant, double conductivity, double frequencyMHz);

}  // namespace model
