// Image geometry, reflection factor, refractive index and Fresnel
// coefficients of the ground.
#include "emf/ground.h"

#include <cmath>

#include "base/numeric.h"
#include "base/run_constants.h"

namespace emf {

using base::c32;
using base::ext;
using base::store;

namespace {

// A refractive index within this distance of 1 in magnitude is free space.
constexpr double kFreeSpaceThreshold = c32(1e-6f);

// Phase of a reflection coefficient in radians, (-pi/2, 3pi/2]: the
// model's argument rule with the arctangent stored before pi is added.
double CoefficientPhase(Complex r, double halfPi) { return ArgumentRule(r, store, ext(2) * halfPi, halfPi); }

// (c - X) / (c + X) for a complex X and a real c.
Complex CosineQuotient(double c, Complex x) {
  const Complex num{store(ext(c) - x.re), store(-ext(x.im))};
  const Complex den{store(ext(x.re) + c), x.im};
  return ComplexDivide(num, den);
}

}  // namespace

double ImageSpacing(double h, double yi, double yj) {
  return store(std::sqrt((ext(h) * 4) * h + (ext(yi) - yj) * (ext(yi) - yj)));
}

double ImageSelfSpacing(double h) { return store(ext(h) * 2); }

Complex GroundReflectionFactor(double dielectricConstant, double conductivity, double frequencyMHz) {
  // The loss term 60 sigma lambda with lambda taken as 300 / f.
  const double x = store((ext(conductivity) * 18000) / frequencyMHz);
  const Complex n = ComplexSqrt({dielectricConstant, -x});
  return ComplexDivide({store(1 - ext(n.re)), -n.im}, {store(ext(n.re) + 1), n.im});
}

GroundIndex ComputeGroundIndex(double dielectricConstant, double conductivity, double frequencyMHz) {
  GroundIndex g;
  const double lossPart = store((ext(-18000) * conductivity) / frequencyMHz);
  g.n = ComplexSqrt(Complex{dielectricConstant, lossPart});
  g.nInv = ComplexDivide(Complex{1, 0}, g.n);
  g.nInv2 = ComplexMultiply(g.nInv, g.nInv);
  return g;
}

bool IsFreeSpace(const GroundIndex& ground) {
  const ext nAbs = std::sqrt(ext(ground.n.re) * ground.n.re +
                             ext(ground.n.im) * ground.n.im);
  return std::fabs(1 - nAbs) < kFreeSpaceThreshold;
}

ReflectionResult ReflectionCoefficients(double theta, const GroundIndex& ground) {
  ReflectionResult r;
  if (IsFreeSpace(ground)) return r;  // free space: no reflection

  const double halfPi = base::Constants().halfPi;
  const double c = store(base::Cos(ext(theta)));
  const ext sinTheta = base::Sin(ext(theta));
  const double s2 = store(sinTheta * sinTheta);

  // B = sqrt(1 - sin^2(theta) / n^2), the cosine of the refracted angle.
  const Complex a{store(1 - ext(s2) * ground.nInv2.re),
                  store(-ext(ground.nInv2.im) * s2)};
  const Complex b = ComplexSqrt(a);

  const Complex cH = ComplexMultiply(ground.n, b);
  r.rh = CosineQuotient(c, cH);
  const Complex cV = ComplexMultiply(ground.nInv, b);
  r.rv = CosineQuotient(c, cV);

  r.rhMag2 = store(ext(r.rh.re) * r.rh.re + ext(r.rh.im) * r.rh.im);
  r.rvMag2 = store(ext(r.rv.re) * r.rv.re + ext(r.rv.im) * r.rv.im);
  r.rhPhase = CoefficientPhase(r.rh, halfPi);
  r.rvPhase = CoefficientPhase(r.rv, halfPi);
  return r;
}

}  // namespace emf
