#include "model/moment_ground.h"

#include <cmath>

#include "model/moment_kernel.h"

namespace model::moment {

GroundModel MakeGroundModel(const Array& a) {
  GroundModel g;
  g.height = a.array.heightM;
  struct Kind {
    GroundModel& g;
    double frequencyMHz;
    void operator()(const arrays::FreeSpace&) const { g.kind = GroundKind::FreeSpace; }
    void operator()(const arrays::PerfectGround&) const { g.kind = GroundKind::Perfect; }
    void operator()(const arrays::ReflectionGround& r) const {
      g.kind = GroundKind::Reflection;
      const double omega = 2 * kPi * frequencyMHz * 1e6;
      g.permittivity = {r.dielectricConstant, -r.conductivity / (omega * kEpsilon0)};
      // A ground with the constants of vacuum reflects nothing.
      if (r.conductivity == 0 && r.dielectricConstant == 1) g.kind = GroundKind::FreeSpace;
    }
  };
  std::visit(Kind{g, a.array.frequencyMHz}, a.array.ground);
  return g;
}

namespace {

// The principal square root of z from the real square roots (the half-angle
// formulas; Press et al., "Numerical Recipes", 3rd ed., 5.5), without the
// scaling of the library's complex root, which only a |z| beyond 1e150
// needs (there the library's root serves); the fill calls this once per
// source node and test segment.
std::complex<double> SquareRoot(std::complex<double> z) {
  const double x = z.real(), y = z.imag();
  const double m2 = x * x + y * y;
  if (!(m2 <= 1e300)) return std::sqrt(z);
  const double m = std::sqrt(m2);
  if (!(m > 0)) return 0.0;
  if (x >= 0) {
    const double t = std::sqrt((m + x) / 2);
    return {t, y / (2 * t)};
  }
  const double t = std::sqrt((m - x) / 2);
  return {std::fabs(y) / (2 * t), std::copysign(t, y)};
}

}  // namespace

ImageFactors ImageReflection(const GroundModel& g, double cosTheta) {
  if (g.kind == GroundKind::Perfect) return {-1.0, -1.0};
  if (g.kind == GroundKind::FreeSpace) return {0.0, 0.0};
  // At grazing incidence both coefficients are -1 (the limit of the
  // formulas for cos t -> 0).
  if (!(cosTheta > 0)) return {-1.0, 1.0};
  const std::complex<double> ec = g.permittivity;
  const double sin2 = 1 - cosTheta * cosTheta;
  const std::complex<double> root = SquareRoot(ec - sin2);
  const std::complex<double> rh = (cosTheta - root) / (cosTheta + root);
  const std::complex<double> rv = (ec * cosTheta - root) / (ec * cosTheta + root);
  return {rh, -rv};
}

}  // namespace model::moment
