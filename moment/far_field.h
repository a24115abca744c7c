// The far field of the moment model's currents.
//
// The radiation vector of an x-directed PWS basis (kernel.h), in a
// direction at cosine u to the x axis (beta = k u), half by half: the
// rising half of length l from x1 gives
//   exp(j beta x1) / sin(k l) integral_0^l sin(k t) exp(j beta t) dt
//   = exp(j beta x1) (P + j Q) / sin(k l),
//   P = (l/2) [sin h+ sinc h+ + sin h- sinc h-],
//   Q = (l/2) [cos h- sinc h- - cos h+ sinc h+],   h+- = (k +- beta) l / 2,
// and the falling half of length l ending at x2 exp(j beta x2) (P - j Q) /
// sin(k l) (the far field of a sinusoidal current, Balanis, "Antenna
// Theory"; the forms in sinc free of the 0/0 along the axis).  A mirror pair
// gives twice the real part of its basis's.  The array
// sum S = sum of I_basis times that times exp(j k (y sin t sin p + z cos t))
// gives the field components E_t ~ cos t cos p S, E_p ~ -sin p S; over a
// ground the ray from the mirror image (z = -H) adds with the Fresnel
// coefficients at the angle of the direction: -R_v on the t component, R_h
// on the p component (NEC-2 theory manual, part I, the far field over
// ground in the reflection-coefficient approximation).  The gain is
//   G = 4 pi r^2 |E|^2 / (2 eta P_in) = k^2 eta |S_t|^2 / (8 pi P_in),
// with the 1/(4 pi r) and j omega mu = j k eta of the far-field potential.
#pragma once

#include <utility>
#include <vector>

#include "moment/assembly.h"

namespace moment {

// The element factors F_p(u) = sum over the pairs of element p of I times
// its pair's radiation vector, at direction cosine u to the elements: one
// per element.  F_p is even in u (every current is even in x); the array
// sum of a direction needs only these and the elements' positions, so a
// pattern cut, whose directions share a few u (the elevation cut one, the
// azimuth cut its quarter), computes them once per u.
std::vector<Complex> ElementFactors(const Problem& pr, const std::vector<Complex>& x, double u);

// Gain (power ratio, not dB) towards (theta, phi) from the element factors
// at u = sin theta cos phi, for input power pin.
double GainOfFactors(const Problem& pr, const std::vector<Complex>& factors, double pin, double theta, double phi);

}  // namespace moment
