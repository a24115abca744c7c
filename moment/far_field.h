// The far field of the moment model's currents.
//
// The radiation vector of an x-directed PWS basis of spacing d centred at
// x0, in a direction at cosine u to the x axis (Balanis, "Antenna Theory",
// the far field of a sinusoidal current; the PWS form in Richmond and
// Geary 1975):
//   integral f(x) exp(j k u x) dx = exp(j k u x0) 2 (cos(k u d) - cos(k d)) / (k (1 - u^2) sin(k d))
//                                 = exp(j k u x0) 4 a^2 sinc(a (1 + u)) sinc(a (1 - u)) / (k sin(k d)),
// a = k d / 2, the second form free of the 0/0 along the axis.  The array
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

// Gain (power ratio, not dB) towards (theta, phi) for the basis currents x
// and input power pin.
double GainRatio(const Problem& pr, const std::vector<Complex>& x, double pin, double theta, double phi);

}  // namespace moment
