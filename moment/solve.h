// Solution of the moment model's complex symmetric system A x = b.
//
// Up to kDirectLimit unknowns: LU with partial pivoting (Eigen).  Larger
// systems: restarted GMRES (Saad and Schultz, SIAM J. Sci. Stat. Comput. 7,
// 1986) preconditioned on the right with block Gauss-Seidel along the boom:
// M = D + L, D the diagonal blocks of A (runs of neighbouring elements in
// array order, with their images) and L the coupling of every block with
// the blocks before it.  D takes out the strong self-coupling of every
// element and of its near neighbours; L carries the wave along the array
// from the reflector to the last director, which D alone leaves to the
// iteration, and saves a third to a half of the steps of D alone (Saad,
// "Iterative Methods for Sparse Linear Systems", 2nd ed., SIAM 2003,
// sections 4.1 and 9.2).
// The product with A M^-1 costs one product with A (Eisenstat's trick), so
// every step saved is a product saved.  The products run on the analysis
// threads in fixed blocks of rows, and every sum is taken in one fixed
// order, so the result does not depend on the thread count.  Should GMRES
// not reach its tolerance, LU solves the system after all.
#pragma once

#include <Eigen/Dense>
#include <vector>

namespace moment {

// Above it GMRES costs less than LU (from 4 elements of 21 segments, 3 of
// 27, measured on one thread).
constexpr int kDirectLimit = 36;

// The unknowns of each diagonal block: element p owns rows
// offsets[p] .. offsets[p+1]-1.
Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets);

// The direct solution alone (for the tests).  A matrix whose factor has a
// zero pivot, or a pivot below 1e-14 of the largest, is singular: a
// BadInput fault.
Eigen::VectorXcd SolveDirect(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b);

// GMRES alone; false when it did not converge to a relative residual of
// 1e-11 (for the tests).  `steps`, when given, receives the GMRES steps
// taken.
bool SolveIterative(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets,
                    Eigen::VectorXcd& x, int* steps = nullptr);

}  // namespace moment
