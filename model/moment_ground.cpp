#include "model/moment_ground.h"

#include <cmath>

#include "model/moment_kernel.h"

namespace model::moment {

GroundModel MakeGroundModel(const Array& a) {
  GroundModel g;
  g.kind = a.ground;
  g.height = a.height;
  if (a.ground == GroundKind::Reflection) {
    const double omega = 2 * kPi * a.frequencyMHz * 1e6;
    g.permittivity = {a.dielectricConstant, -a.conductivity / (omega * kEpsilon0)};
    // A ground with the constants of vacuum reflects nothing.
    if (a.conductivity == 0 && a.dielectricConstant == 1) g.kind = GroundKind::FreeSpace;
  }
  return g;
}

ImageFactors ImageReflection(const GroundModel& g, double cosTheta) {
  if (g.kind == GroundKind::Perfect) return {-1.0, -1.0};
  if (g.kind == GroundKind::FreeSpace) return {0.0, 0.0};
  // At grazing incidence both coefficients are -1 (the limit of the
  // formulas for cos t -> 0).
  if (!(cosTheta > 0)) return {-1.0, 1.0};
  const std::complex<double> ec = g.permittivity;
  const double sin2 = 1 - cosTheta * cosTheta;
  const std::complex<double> root = std::sqrt(ec - sin2);
  const std::complex<double> rh = (cosTheta - root) / (cosTheta + root);
  const std::complex<double> rv = (ec * cosTheta - root) / (ec * cosTheta + root);
  return {rh, -rv};
}

}  // namespace model::moment
