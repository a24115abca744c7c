// Filling the Galerkin matrix of the moment model.
//
// Self blocks: the impedances of two bases of one wire depend on their
// offset alone, so K-1 values PwsMutual(offset) fill the block (Toeplitz
// plus the mirror terms).  Blocks between two wires (and with the images)
// go by a table (kernel_table.h): the kernel exp(-jkR)/R from every
// node of the source wire to every Gauss point of the test half of the
// other wire (its sines and cosines in vector passes), turned into the
// ground's kernels for an image (ground.h), whose weighted sums give
// the test integrals of each node and its mirror, and the node sums of the
// PWS field those of every source pair.
#include "moment/assembly.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "moment/kernel_table.h"
#include "platform/parallel.h"

namespace moment {

Problem MakeProblem(const Array& a, const std::vector<int>& segments, double gapWidth) {
  Problem pr;
  pr.k = 2 * kPi * a.array.frequencyMHz / kSpeedOfLight;
  pr.fed = a.fedElement;
  pr.gapWidth = gapWidth;
  int offset = 0;
  for (std::size_t m = 0; m < a.array.elements.size(); ++m) {
    const int segs = segments[m];
    const base::Element& e = a.array.elements[m];
    const base::Section& wire = base::OneSection(e, static_cast<int>(m), "the moment model");
    // The flat end faces: a/2 more wire at each end (see the header).
    const double radius = wire.diameterCm / 200;
    pr.elements.push_back({e.positionM, (wire.lengthM + (getenv("NOCAP") ? 0.0 : radius)) / segs, radius, segs, (segs - 1) / 2, offset});
    offset += (segs - 1) / 2;
  }
  pr.unknowns = offset;
  pr.ground = PrepareGround(a);
  return pr;
}

int TestOrder(double rho, double d) {
  if (rho >= 6 * d) return 2;
  if (rho >= 3 * d) return 3;
  if (rho >= 1.5 * d) return 5;
  if (rho >= 0.5 * d) return 8;
  return 16;
}

void SelfBlock(const Problem& pr, int p, Complex* out) {
  const ElementGrid& e = pr.elements[p];
  const int m = e.unknowns;
  std::vector<Complex> z(e.segments - 1);
  for (int off = 0; off < e.segments - 1; ++off)
    z[off] = TubeSelf(pr.k, e.radius, e.delta, off * e.delta);
  // Test basis j sits at node (K+1)/2 + j, source pair l at nodes
  // (K+1)/2 + l and its mirror (K-1)/2 - l: offsets |j - l| and j + l + 1.
  for (int j = 0; j < m; ++j)
    for (int l = 0; l < m; ++l) out[j * m + l] = z[std::abs(j - l)] + z[j + l + 1];
}

namespace {

// The test weights w_i f(x_i) of a test basis at its 2 * order Gauss
// points, the same for every basis: test basis j at x_j = (j + 1/2) d
// covers test segments j and j + 1, and its points lie
// (c + x_i / 2 - 1/2) d from its node.
std::vector<double> TestWeights(double k, const ElementGrid& t, const GaussRule& g) {
  const int order = static_cast<int>(g.x.size());
  const double sinKdt = std::sin(k * t.delta);
  std::vector<double> wf(2 * order);
  for (int i = 0; i < 2 * order; ++i) {
    const double weight = g.w[i % order] * t.delta / 2;
    const double from = (i / order + g.x[i % order] / 2 - 0.5) * t.delta;
    wf[i] = weight * std::sin(k * (t.delta - std::fabs(from))) / sinKdt;
  }
  return wf;
}

// The test integrals W_nj = integral f_j M_n of the mirror sums
// M_n = G_n + G_(K-n) of the node kernels, for the nodes
// n = (K-1)/2 .. K (index h = n - (K-1)/2) and every test basis j: at
// [2 (h M_t + j)] and the next place (the real and imaginary parts apart,
// the layout of std::complex).
std::unique_ptr<double[]> NodeIntegrals(const ElementGrid& t, const ElementGrid& s, const KernelTable& table,
                                        const std::vector<double>& wf) {
  const int segs = s.segments, mt = t.unknowns, order = table.order;
  const int lowest = (segs - 1) / 2, halfNodes = segs - lowest + 1;
  auto w = std::make_unique_for_overwrite<double[]>(2 * static_cast<std::size_t>(halfNodes) * mt);
  for (int h = 0; h < halfNodes; ++h) {
    const int n = lowest + h;
    const double *g0 = KernelRow(table, n), *g1 = KernelRow(table, segs - n);
    double* wn = &w[2 * static_cast<std::size_t>(h) * mt];
    for (int j = 0; j < mt; ++j) {
      const int first = 2 * j * order;
      double re = 0, im = 0;
      for (int i = 0; i < 2 * order; ++i) {
        re += wf[i] * (g0[first + 2 * i] + g1[first + 2 * i]);
        im += wf[i] * (g0[first + 2 * i + 1] + g1[first + 2 * i + 1]);
      }
      wn[2 * j] = re;
      wn[2 * j + 1] = im;
    }
  }
  return w;
}

// The Galerkin sums of a block from its kernel table.  Source pair l has
// its bases at nodes a = (K+1)/2 + l and K - a, so its field (up to the
// factor -j eta / (4 pi sin kd)) is, with the mirror sums M_n,
//   M_(a-1) + M_(a+1) - 2 cos(kd) M_a,
// and its reaction with test basis j is that sum of the test integrals W_nj.
void GalerkinSums(double k, const ElementGrid& t, const ElementGrid& s, const KernelTable& table, Complex* out) {
  const int segs = s.segments, mt = t.unknowns, ms = s.unknowns;
  const std::vector<double> wf = TestWeights(k, t, Gauss(table.order));
  const Complex pref(0, kEta0 / (4 * kPi * std::sin(k * s.delta)));
  const double c0 = -2 * std::cos(k * s.delta);
  const std::unique_ptr<double[]> w = NodeIntegrals(t, s, table, wf);
  const int lowest = (segs - 1) / 2;
  for (int l = 0; l < ms; ++l) {
    const int h = (segs + 1) / 2 + l - lowest;  // node a - 1 at h - 1
    const double *below = &w[2 * static_cast<std::size_t>(h - 1) * mt], *at = below + 2 * mt, *above = at + 2 * mt;
    for (int j = 0; j < mt; ++j)
      out[j * ms + l] = pref * Complex(below[2 * j] + above[2 * j] + c0 * at[2 * j],
                                       below[2 * j + 1] + above[2 * j + 1] + c0 * at[2 * j + 1]);
  }
}

}  // namespace

void MutualBlock(const Problem& pr, int p, int q, bool image, Complex* out) {
  const ElementGrid& t = pr.elements[p];
  const ElementGrid& s = pr.elements[q];
  const double dy = t.y - s.y;
  const double twoH = 2 * pr.ground.height;
  const double rho2 = image ? dy * dy + twoH * twoH : dy * dy;
  KernelTable table = LayOutKernelTable(t, s, rho2, TestOrder(std::sqrt(rho2), t.delta));
  FillKernels(pr.k, table);
  if (image) ImageKernels(pr.ground, dy, table);
  GalerkinSums(pr.k, t, s, table, out);
}

Eigen::MatrixXcd AssembleMatrix(const Problem& pr) {
  const int n = static_cast<int>(pr.elements.size());
  const bool ground = HasImage(pr.ground);
  Eigen::MatrixXcd a(pr.unknowns, pr.unknowns);
  // One item per pair p <= q: its direct and image blocks, written to
  // A_pq and (transposed) A_qp.  Items write disjoint parts of A only.
  std::vector<std::pair<int, int>> pairs;
  for (int p = 0; p < n; ++p)
    for (int q = p; q < n; ++q) pairs.push_back({p, q});
  auto body = [&](int item) {
    const auto [p, q] = pairs[item];
    const ElementGrid &ep = pr.elements[p], &eq = pr.elements[q];
    const int mp = ep.unknowns, mq = eq.unknowns;
    std::vector<Complex> block(mp * mq), img(mp * mq);
    if (p == q)
      SelfBlock(pr, p, block.data());
    else
      MutualBlock(pr, p, q, false, block.data());
    if (ground) {
      MutualBlock(pr, p, q, true, img.data());
      for (int i = 0; i < mp * mq; ++i) block[i] += img[i];
      // The image block of a wire with itself is symmetric in exact
      // arithmetic; its quadrature is made so as well.
      if (p == q)
        for (int j = 0; j < mp; ++j)
          for (int l = j + 1; l < mp; ++l)
            block[j * mp + l] = block[l * mp + j] = (block[j * mp + l] + block[l * mp + j]) / 2.0;
    }
    for (int j = 0; j < mp; ++j)
      for (int l = 0; l < mq; ++l) {
        a(ep.offset + j, eq.offset + l) = block[j * mq + l];
        a(eq.offset + l, ep.offset + j) = block[j * mq + l];
      }
  };
  // A pair is some 10 to 30 microseconds of work: 32 of them or more to a
  // thread.
  platform::ParallelForAll(static_cast<int>(pairs.size()), body, 32);
  return a;
}

Eigen::VectorXcd SourceVector(const Problem& pr) {
  Eigen::VectorXcd b = Eigen::VectorXcd::Zero(pr.unknowns);
  const ElementGrid& e = pr.elements[pr.fed];
  const double k = pr.k, d = e.delta, half = pr.gapWidth / 2;
  // The integral of a PWS basis from its node to u (odd in u, constant
  // beyond the basis): (cos k(d - u) - cos kd) / (k sin kd) for 0 <= u <= d.
  auto fromNode = [k, d](double u) {
    const double v = std::min(std::fabs(u), d);
    return std::copysign((std::cos(k * (d - v)) - std::cos(k * d)) / (k * std::sin(k * d)), u);
  };
  for (int j = 0; j < e.unknowns; ++j) {
    const double node = (j + 0.5) * d;
    if (node - d >= half) break;
    b(e.offset + j) = (fromNode(half - node) - fromNode(-half - node)) / pr.gapWidth;
  }
  return b;
}

}  // namespace moment
