// A real ground through the reflection-coefficient approximation.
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
// As ec grows without bound both factors tend to -1: the reversed image of
// a perfect ground.
#pragma once

#include <complex>

namespace moment {

struct KernelTable;

// What the approximation needs of the ground at one frequency.
struct ReflectionGround {
  std::complex<double> permittivity{1, 0};  // ec
};

ReflectionGround ReflectionGroundOf(double frequencyMHz, double conductivity, double dielectricConstant);

// The factors for the mirror image's field at the specular angle t
// (cosTheta = cos t, 0..1): `perpendicular` = R_h for the component normal
// to the plane of incidence, `parallel` = -R_v for the rest.
struct ImageFactors {
  std::complex<double> perpendicular, parallel;
};
ImageFactors FresnelFactors(const ReflectionGround& g, double cosTheta);

// Weighs an image kernel table (the free-space kernels of the image of the
// source wire, 2H below it, dy along the boom from the test wire) with the
// factors at the specular angle from each node to the centre of each test
// segment, as NEC-2 takes them per source segment and match point.
void ImageKernels(const ReflectionGround& g, double twoH, double dy, KernelTable& table);

}  // namespace moment
