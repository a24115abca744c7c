// The ground of the moment model: a perfect ground, or a real ground
// through the reflection-coefficient approximation.
//
// The field of the mirror image of a source (the same horizontal current at
// the mirrored height) is split at the point of observation into its
// component perpendicular to the plane of incidence of the specular ray and
// the rest; the first is multiplied by the Fresnel coefficient of that
// (horizontal) polarisation, the second by minus the coefficient of the
// parallel (vertical) polarisation, both at the specular angle (NEC-2
// theory manual, Burke and Poggio 1981, part I, the reflection-coefficient
// approximation of section 2.5; Fresnel coefficients as in Balanis,
// "Advanced Engineering Electromagnetics", ch. 5):
//   R_h = (cos t - sqrt(ec - sin^2 t)) / (cos t + sqrt(ec - sin^2 t))
//   R_v = (ec cos t - sqrt(ec - sin^2 t)) / (ec cos t + sqrt(ec - sin^2 t))
// with the complex relative permittivity ec = er - j sigma / (omega e0).
// A perfect ground has ec infinite: both factors -1, the reversed image.
#pragma once

#include <complex>

#include "moment/model.h"

namespace moment {

struct GroundModel {
  GroundKind kind = GroundKind::FreeSpace;
  std::complex<double> permittivity{1, 0};  // ec, for a Reflection ground
  double height = 0;                        // m, of every element
};

GroundModel MakeGroundModel(const Array& a);

// The factors for the mirror image's field at the specular angle t
// (cosTheta = cos t, 0..1): `perpendicular` = R_h for the component normal
// to the plane of incidence, `parallel` = -R_v for the rest.
struct ImageFactors {
  std::complex<double> perpendicular, parallel;
};
ImageFactors ImageReflection(const GroundModel& g, double cosTheta);

}  // namespace moment
