// The ground under the array: image elements 2H below the real ones,
// weighted with the normal-incidence reflection factor of the ground, for
// the impedances; the refractive index and the angle-dependent Fresnel
// coefficients of the two polarisations, for the radiation patterns.
#pragma once

#include "emf/complex.h"

namespace emf {

// Distance between element i (at boom position yi) and the image of another
// element j (at yj), the array at height h: sqrt(4 h^2 + (yi - yj)^2).
// The distance of an element from its own image is h * 2 (see ImageSelfSpacing).
double ImageSpacing(double h, double yi, double yj);
double ImageSelfSpacing(double h);

// Plane-wave reflection factor at normal incidence for horizontal currents,
// (1 - n) / (1 + n), with the refractive index n = sqrt(er - j 18000 sigma / f)
// (f in MHz): 0 for free space, towards -1 for a perfect conductor.
Complex GroundReflectionFactor(double dielectricConstant, double conductivity, double frequencyMHz);

// The complex refractive index of the ground and its inverses.
struct GroundIndex {
  Complex n{0, 0};
  Complex nInv{0, 0};
  Complex nInv2{0, 0};
};

// Refractive index n = sqrt(er - j 18000 sigma / f) (f in MHz), 1 / n and 1 / n^2.
GroundIndex ComputeGroundIndex(double dielectricConstant, double conductivity, double frequencyMHz);

// True when the ground counts as free space for the patterns: the magnitude
// of its refractive index lies within 1e-6 (a 32-bit constant) of 1, so the
// ground reflects nothing.
bool IsFreeSpace(const GroundIndex& ground);

struct ReflectionResult {
  Complex rh, rv;
  double rhMag2 = 0, rhPhase = 0, rvMag2 = 0, rvPhase = 0;
};

// Fresnel reflection coefficients at zenith angle theta (radians): rh for
// the horizontal, rv for the vertical polarisation, with |r|^2 and phase.
// A ground whose index is 1 within 1e-6 in magnitude is free space: no reflection.
ReflectionResult ReflectionCoefficients(double theta, const GroundIndex& ground);

}  // namespace emf
