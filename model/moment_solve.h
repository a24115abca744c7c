// Solution of the moment model's complex symmetric system A x = b.
//
// Up to kDirectLimit unknowns: LU with partial pivoting (Eigen).  Larger
// systems: restarted GMRES (Saad and Schultz, SIAM J. Sci. Stat. Comput. 7,
// 1986) preconditioned on the right with the inverse of the block diagonal
// of A (runs of neighbouring elements in array order, with their images),
// which takes out the strong self-coupling of every element and of its
// near neighbours and leaves the weaker coupling of distant elements to the
// iteration; the products with A run on the analysis
// threads in fixed row chunks, and every sum is taken in one fixed order, so
// the result does not depend on the thread count.  Should GMRES not reach
// its tolerance, LU solves the system after all.
#pragma once

#include <Eigen/Dense>
#include <vector>

namespace model::moment {

constexpr int kDirectLimit = 100;

// The unknowns of each diagonal block: element p owns rows
// offsets[p] .. offsets[p+1]-1.
Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets);

// The direct solution alone (for the tests).  A matrix whose factor has a
// zero pivot, or a pivot below 1e-14 of the largest, is singular: a
// BadInput fault.
Eigen::VectorXcd SolveDirect(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b);

// GMRES alone; false when it did not converge to a relative residual of
// 1e-11 (for the tests).
bool SolveIterative(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets,
                    Eigen::VectorXcd& x);

}  // namespace model::moment
