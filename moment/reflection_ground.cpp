#include "moment/reflection_ground.h"

#include <cmath>
#include <vector>

#include "moment/kernel.h"
#include "moment/kernel_table.h"
#include "moment/reflection_table.h"

namespace moment {

ReflectionGround ReflectionGroundOf(double frequencyMHz, double conductivity, double dielectricConstant) {
  const double omega = 2 * kPi * frequencyMHz * 1e6;
  return {{dielectricConstant, -conductivity / (omega * kEpsilon0)}};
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

ImageFactors FresnelFactors(const ReflectionGround& g, double cosTheta) {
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

void ImageKernels(const ReflectionGround& g, double twoH, double dy, KernelTable& table) {
  // The image field at the test point split along the plane of incidence:
  // per node term, E_x - E_rho dx / rho' = E_x R^2 / rho'^2, and the part
  // normal to the plane is that times dy^2 / (dx^2 + dy^2).
  const double dy2 = dy * dy, rho2 = table.rho2;
  const int order = table.order, cells = table.cells;
  const double *dx = table.dx.get(), *r2 = table.r2.get();
  double* kernel = table.kernel.get();
  std::vector<ImageFactors> factors(cells);
  FresnelFactorsAt(g, twoH, rho2, table.cx.get(), cells, factors.data());
  for (int c = 0; c < cells; ++c) {
    const ImageFactors& f = factors[c];
    const Complex across = f.perpendicular - f.parallel;
    for (int i = c * order; i < (c + 1) * order; ++i) {
      const double h2 = dx[i] * dx[i] + dy2;
      const double share = h2 > 0 ? dy2 * r2[i] / (h2 * rho2) : 0;
      const Complex v = Complex(kernel[2 * i], kernel[2 * i + 1]) * (f.parallel + across * share);
      kernel[2 * i] = v.real();
      kernel[2 * i + 1] = v.imag();
    }
  }
}

}  // namespace moment
