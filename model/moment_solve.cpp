#include "model/moment_solve.h"

#include <cmath>

#include "platform/parallel.h"
#include "base/fault.h"

namespace model::moment {

namespace {

constexpr double kTolerance = 1e-11;
constexpr int kRestart = 120;
constexpr int kMaxIterations = 600;
constexpr int kRowChunk = 64;
constexpr int kParallelRows = 512;  // smaller products run on the calling thread
// The preconditioner's blocks: runs of neighbouring elements of at least
// this many unknowns together (6 elements at 21 segments).  One element
// alone leaves the strong coupling of the next few elements to the
// iteration (75 steps for 90 elements); blocks of 60 unknowns take 46, and
// factoring them costs less than the steps saved.
constexpr int kBlockUnknowns = 60;

// The element boundaries merged into blocks of kBlockUnknowns or more (the
// last one takes the rest).
std::vector<int> BlockOffsets(const std::vector<int>& offsets) {
  std::vector<int> blocks{offsets.front()};
  for (std::size_t p = 1; p < offsets.size(); ++p)
    if (offsets[p] - blocks.back() >= kBlockUnknowns || p + 1 == offsets.size()) blocks.push_back(offsets[p]);
  return blocks;
}

[[noreturn]] void Singular() {
  platform::RaiseFault(platform::Fault::BadInput, "moment model: the impedance matrix is singular");
}

bool AllFinite(const Eigen::VectorXcd& x) {
  for (Eigen::Index i = 0; i < x.size(); ++i)
    if (!std::isfinite(x(i).real()) || !std::isfinite(x(i).imag())) return false;
  return true;
}

// The LU factors of the diagonal blocks, checked for a zero pivot.
struct BlockInverse {
  std::vector<Eigen::PartialPivLU<Eigen::MatrixXcd>> lu;
  std::vector<int> offsets;
  bool ok = true;
  void Apply(const Eigen::VectorXcd& v, Eigen::VectorXcd& out) const {
    out.resize(v.size());
    for (std::size_t p = 0; p + 1 < offsets.size(); ++p) {
      const int o = offsets[p], n = offsets[p + 1] - o;
      out.segment(o, n) = lu[p].solve(v.segment(o, n));
    }
  }
};

// y = A v, rows in fixed chunks on the analysis threads.
void Multiply(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& v, Eigen::VectorXcd& y) {
  const int n = static_cast<int>(a.rows());
  y.resize(n);
  if (n < kParallelRows) {
    y.noalias() = a * v;
    return;
  }
  const int chunks = (n + kRowChunk - 1) / kRowChunk;
  auto body = [&](int c) {
    const int r0 = c * kRowChunk, rn = std::min(kRowChunk, n - r0);
    y.segment(r0, rn).noalias() = a.middleRows(r0, rn) * v;
  };
  const std::vector<char> clean = platform::ParallelFor(chunks, body);
  for (int c = 0; c < chunks; ++c)
    if (!clean[c]) body(c);
}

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
                    Eigen::VectorXcd& x) {
  const int n = static_cast<int>(a.rows());
  BlockInverse m;
  m.offsets = BlockOffsets(offsets);
  for (std::size_t p = 0; p + 1 < m.offsets.size(); ++p) {
    const int o = m.offsets[p], k = m.offsets[p + 1] - o;
    m.lu.emplace_back(a.block(o, o, k, k));
    const auto& f = m.lu.back().matrixLU();
    for (int i = 0; i < k; ++i)
      if (!(std::abs(f(i, i)) > 0)) return false;
  }
  const double bnorm = b.norm();
  x = Eigen::VectorXcd::Zero(n);
  if (!(bnorm > 0)) return true;
  Eigen::VectorXcd r = b, w, z;
  int iterations = 0;
  while (iterations < kMaxIterations) {
    // Arnoldi with modified Gram-Schmidt on the preconditioned operator
    // A M^-1; Givens rotations keep the least-squares problem triangular.
    const double beta = r.norm();
      if (beta <= kTolerance * bnorm) return AllFinite(x);
    Eigen::MatrixXcd v(n, kRestart + 1);
    Eigen::MatrixXcd h = Eigen::MatrixXcd::Zero(kRestart + 1, kRestart);
    Eigen::VectorXcd g = Eigen::VectorXcd::Zero(kRestart + 1);
    std::vector<std::complex<double>> cs(kRestart), sn(kRestart);
    v.col(0) = r / beta;
    g(0) = beta;
    int j = 0;
    for (; j < kRestart && iterations < kMaxIterations; ++j, ++iterations) {
      m.Apply(v.col(j), z);
      Multiply(a, z, w);
      // Classical Gram-Schmidt, twice (Giraud et al., Numer. Math. 101,
      // 2005: "twice is enough"), as matrix-vector products.
      for (int pass = 0; pass < 2; ++pass) {
        const Eigen::VectorXcd c = v.leftCols(j + 1).adjoint() * w;
        w.noalias() -= v.leftCols(j + 1) * c;
        h.col(j).head(j + 1) += c;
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
    // x += M^-1 V y with H y = g.
    const Eigen::VectorXcd y = h.topLeftCorner(j, j).triangularView<Eigen::Upper>().solve(g.head(j));
    const Eigen::VectorXcd u = v.leftCols(j) * y;
    m.Apply(u, z);
    x += z;
    Multiply(a, x, w);
    r = b - w;
    if (!AllFinite(r)) return false;
  }
  return r.norm() <= kTolerance * bnorm && AllFinite(x);
}

Eigen::VectorXcd SolveSystem(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const std::vector<int>& offsets) {
  if (a.rows() > kDirectLimit) {
    Eigen::VectorXcd x;
    if (SolveIterative(a, b, offsets, x)) return x;
  }
  return SolveDirect(a, b);
}

}  // namespace model::moment
