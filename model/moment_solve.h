// Solution of the moment model's complex symmetric system A x = b.
#pragma once

#include <Eigen/Dense>

namespace model::moment {

// x with A x = b by LU with partial pivoting (Eigen).  A matrix whose
// factor has a zero pivot, or a pivot below 1e-14 of the largest, is
// singular: a BadInput fault.
Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b);

}  // namespace model::moment
