#include "model/moment_solve.h"

#include <cmath>

#include "platform/fault.h"

namespace model::moment {

namespace {

[[noreturn]] void Singular() {
  platform::RaiseFault(platform::Fault::BadInput, "moment model: the impedance matrix is singular");
}

}  // namespace

Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b) {
  const Eigen::PartialPivLU<Eigen::MatrixXcd> lu(a);
  // Eigen leaves a zero pivot in place without dividing by it; the check
  // comes before the triangular solves, which would.
  const auto& f = lu.matrixLU();
  double largest = 0, smallest = INFINITY;
  for (Eigen::Index i = 0; i < f.rows(); ++i) {
    const double p = std::abs(f(i, i));
    if (!std::isfinite(p)) Singular();
    largest = std::max(largest, p);
    smallest = std::min(smallest, p);
  }
  if (!(smallest > 1e-14 * largest)) Singular();
  Eigen::VectorXcd x = lu.solve(b);
  for (Eigen::Index i = 0; i < x.size(); ++i)
    if (!std::isfinite(x(i).real()) || !std::isfinite(x(i).imag())) Singular();
  return x;
}

}  // namespace model::moment
