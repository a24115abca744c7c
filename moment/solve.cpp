#include "moment/solve.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "moment/matvec.h"
#include "platform/parallel.h"
#include "base/fault.h"

namespace moment {

namespace {

// The relative residual GMRES stops at.  The preconditioned system is well
// conditioned (GMRES converges superlinearly, in 5 to 15 steps for 4 to 90
// elements), so the relative error of the currents, and with it of the
// input impedance, stays within a few times the residual: measured against
// LU below 2e-11 for 12 to 90 elements at 21 and 27 segments, in free space
// and over ground.  The outputs carry 6 significant figures and gains to
// 0.01 dB; the margin keeps the input impedance within 1e-9 of LU, so the
// two solvers print the same figures whatever the design.  A looser 1e-10
// saves a step or two at most and lets the error reach 1e-10.
constexpr double kTolerance = 1e-11;
constexpr int kRestart = 120;
constexpr int kMaxIterations = 600;
constexpr int kParallelRows = 512;  // smaller systems run on the calling thread
// The preconditioner's blocks: runs of neighbouring elements of at least
// a sixth of the unknowns together, and of at least kBlockUnknowns.  Larger
// blocks take fewer steps but cost more to factor, and a step costs a
// product with A, n^2 against a block's k^3 / 3.  Measured: for 12
// elements at 27 segments blocks of 2 elements take 10 steps, of 4 elements
// 6, but cost 10 % more; for 22 elements at 21 segments blocks of 4
// elements take 9 steps, one element alone 19; for 90 elements blocks of
// 150 unknowns take 12 steps, of 40 unknowns 31.
constexpr int kBlockUnknowns = 20;
constexpr int kBlockFraction = 6;

// The element boundaries merged into blocks (the last one takes the rest).
std::vector<int> BlockOffsets(const std::vector<int>& offsets) {
  const int least = std::max(kBlockUnknowns, (offsets.back() - offsets.front()) / kBlockFraction);
  std::vector<int> blocks{offsets.front()};
  for (std::size_t p = 1; p < offsets.size(); ++p)
    if (offsets[p] - blocks.back() >= least || p + 1 == offsets.size()) blocks.push_back(offsets[p]);
  return blocks;
}

[[noreturn]] void Singular() {
  base::RaiseFault(base::Fault::BadInput, "moment model: the impedance matrix is singular");
}

bool AllFinite(const Eigen::VectorXcd& x) {
  for (Eigen::Index i = 0; i < x.size(); ++i)
    if (!std::isfinite(x(i).real()) || !std::isfinite(x(i).imag())) return false;
  return true;
}

// body(p) for every block p: on the analysis threads for a large system,
// each block computed whole by one thread, so the figures are the same.
void ForBlocks(int blocks, bool parallel, const std::function<void(int)>& body) {
  if (!parallel) {
    for (int p = 0; p < blocks; ++p) body(p);
    return;
  }
  platform::ParallelForAll(blocks, body);
}

// The preconditioned operator A M^-1 with M = D + L, the block lower
// triangle of A.
struct GaussSeidel {
  const Eigen::MatrixXcd& a;
  std::vector<int> offsets;  // of the blocks
  bool parallel = false;
  std::vector<Eigen::PartialPivLU<Eigen::MatrixXcd>> lu;  // of the diagonal blocks
  Eigen::VectorXcd t;                                     // one block's right-hand side

  int Blocks() const { return static_cast<int>(offsets.size()) - 1; }

  // Factors the diagonal blocks; false when one has a zero pivot.
  bool Factor() {
    const int blocks = Blocks();
    lu.resize(blocks);
    int largest = 0;
    for (int p = 0; p < blocks; ++p) largest = std::max(largest, offsets[p + 1] - offsets[p]);
    t.resize(largest);
    ForBlocks(blocks, parallel, [&](int p) {
      const int o = offsets[p], k = offsets[p + 1] - o;
      lu[p].compute(a.block(o, o, k, k));
    });
    for (int p = 0; p < blocks; ++p) {
      const auto& f = lu[p].matrixLU();
      for (Eigen::Index i = 0; i < f.rows(); ++i)
        if (!(std::abs(f(i, i)) > 0)) return false;
    }
    return true;
  }

  // z = M^-1 v: one forward sweep along the array,
  // z_p = D_p^-1 (v_p - sum over q < p of A_pq z_q).
  void Solve(const Eigen::Ref<const Eigen::VectorXcd>& v, Eigen::VectorXcd& z) {
    for (int p = 0; p < Blocks(); ++p) {
      const int o = offsets[p], k = offsets[p + 1] - o;
      t.head(k) = v.segment(o, k);
      if (o > 0) MultiplyAdd({&a(o, 0), a.outerStride(), k, o, z.data(), t.data(), true}, parallel);
      z.segment(o, k) = lu[p].solve(t.head(k));
    }
  }

  // w = A M^-1 v, with z = M^-1 v on the way.  As A = M + U, U the block
  // upper triangle, A M^-1 v = v + U z: the sweep takes the lower half of
  // A, the upper half follows (Eisenstat, SIAM J. Sci. Stat. Comput. 2,
  // 1981), block rows on the threads.
  void Apply(const Eigen::Ref<const Eigen::VectorXcd>& v, Eigen::VectorXcd& z, Eigen::VectorXcd& w) {
    Solve(v, z);
    const int n = static_cast<int>(a.rows());
    w = v;
    std::vector<BlockProduct> upper;
    for (int p = 0; p < Blocks(); ++p) {
      const int o = offsets[p], k = offsets[p + 1] - o, e = offsets[p + 1];
      if (e < n) upper.push_back({&a(o, e), a.outerStride(), k, n - e, z.data() + e, w.data() + o, false});
    }
    MultiplyAdd(upper, parallel);
  }

  // y = A x, rows in chunks on the threads.
  void Multiply(const Eigen::VectorXcd& x, Eigen::VectorXcd& y) {
    const int n = static_cast<int>(a.rows());
    y.setZero();
    MultiplyAdd({a.data(), a.outerStride(), n, n, x.data(), y.data(), false}, parallel);
  }
};

}  // namespace

Eigen::VectorXcd SolveDirect(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b) {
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
  if (!AllFinite(x)) Singular();
  return x;
}

bool SolveIterative(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets,
                    Eigen::VectorXcd& x, int* steps) {
  const int n = static_cast<int>(a.rows());
  GaussSeidel m{a, BlockOffsets(offsets), n >= kParallelRows, {}, {}};
  if (!m.Factor()) return false;
  const double bnorm = b.norm();
  x = Eigen::VectorXcd::Zero(n);
  if (steps) *steps = 0;
  if (!(bnorm > 0)) return true;
  // The Krylov basis and the Hessenberg matrix, once for every restart; no
  // more steps than unknowns.
  const int restart = std::min(kRestart, n);
  Eigen::MatrixXcd v(n, restart + 1), h(restart + 1, restart);
  Eigen::VectorXcd g(restart + 1), c(restart + 1), r = b, w(n), z(n), u(n);
  std::vector<std::complex<double>> cs(restart), sn(restart);
  int iterations = 0;
  while (iterations < kMaxIterations) {
    // Arnoldi on the preconditioned operator A M^-1; Givens rotations keep
    // the least-squares problem triangular.
    const double beta = r.norm();
    if (beta <= kTolerance * bnorm) break;
    v.col(0) = r / beta;
    g.setZero();
    g(0) = beta;
    int j = 0;
    for (; j < restart && iterations < kMaxIterations; ++j, ++iterations) {
      m.Apply(v.col(j), z, w);
      h.col(j).setZero();
      // Classical Gram-Schmidt, twice (Giraud et al., Numer. Math. 101,
      // 2005: "twice is enough"), as matrix-vector products.
      for (int pass = 0; pass < 2; ++pass) {
        c.head(j + 1).noalias() = v.leftCols(j + 1).adjoint() * w;
        w.noalias() -= v.leftCols(j + 1) * c.head(j + 1);
        h.col(j).head(j + 1) += c.head(j + 1);
      }
      h(j + 1, j) = w.norm();
      if (std::abs(h(j + 1, j)) > 0) v.col(j + 1) = w / h(j + 1, j);
      for (int i = 0; i < j; ++i) {
        // The rotation [[conj c, conj s], [-s, c]] of step i.
        const std::complex<double> t = std::conj(cs[i]) * h(i, j) + std::conj(sn[i]) * h(i + 1, j);
        h(i + 1, j) = -sn[i] * h(i, j) + cs[i] * h(i + 1, j);
        h(i, j) = t;
      }
      const double den = std::hypot(std::abs(h(j, j)), std::abs(h(j + 1, j)));
      if (!(den > 0)) return false;
      cs[j] = h(j, j) / den;
      sn[j] = h(j + 1, j) / den;
      h(j, j) = den;
      h(j + 1, j) = 0;
      g(j + 1) = -sn[j] * g(j);
      g(j) = std::conj(cs[j]) * g(j);
      if (std::abs(g(j + 1)) <= kTolerance * bnorm) {
        ++j;
        ++iterations;
        break;
      }
    }
    // x += M^-1 V y with H y = g (y in place of g), then the true residual.
    h.topLeftCorner(j, j).triangularView<Eigen::Upper>().solveInPlace(g.head(j));
    u.noalias() = v.leftCols(j) * g.head(j);
    m.Solve(u, z);
    x += z;
    m.Multiply(x, w);
    r = b - w;
    if (!AllFinite(r)) return false;
  }
  if (steps) *steps = iterations;
  return r.norm() <= kTolerance * bnorm && AllFinite(x);
}

Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets) {
  if (a.rows() > kDirectLimit) {
    Eigen::VectorXcd x;
    if (SolveIterative(a, b, offsets, x)) return x;
  }
  return SolveDirect(a, b);
}

}  // namespace moment
