// Filling the Galerkin matrix of the moment model.
//
// Self blocks: the impedances of two bases of one wire depend on their
// offset alone, so K-1 values PwsMutual(offset) fill the block (Toeplitz
// plus the mirror terms).  Blocks between two wires (and with the images)
// go by a table: the kernel exp(-jkR)/R from every node of the source wire
// to every Gauss point of the test half of the other wire (its sines and
// cosines in vector passes), whose weighted sums give the test integrals of
// each node and its mirror, and the node sums of the PWS field those of
// every source pair.
#include "model/moment_assembly.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/moment_reflection_table.h"
#include "model/moment_trig.h"
#include "platform/parallel.h"

namespace model::moment {

namespace {

constexpr int kSelfOrder = 10;  // Gauss points per piece in the sinh variable

// x of node i of a wire of `segments` segments of length d.
double NodeX(int i, int segments, double d) { return (i - segments / 2.0) * d; }

}  // namespace

Problem MakeProblem(const Array& a, int segments) {
  Problem pr;
  pr.k = 2 * kPi * a.frequencyMHz / kSpeedOfLight;
  pr.segments = segments;
  pr.fed = a.fedElement;
  int offset = 0;
  for (std::size_t m = 0; m < a.position.size(); ++m) {
    const int segs = segments;
    // The flat end faces: a/2 more wire at each end (see the header).
    const double radius = a.diameterCm[m] / 200;
    pr.elements.push_back({a.position[m], (a.length[m] + radius) / segs, a.diameterCm[m] / 200, segs, (segs - 1) / 2, offset});
    offset += (segs - 1) / 2;
  }
  pr.unknowns = offset;
  pr.ground = MakeGroundModel(a);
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
    z[off] = PwsMutual(pr.k, e.radius, e.delta, e.delta, off * e.delta, kSelfOrder);
  // Test basis j sits at node (K+1)/2 + j, source pair l at nodes
  // (K+1)/2 + l and its mirror (K-1)/2 - l: offsets |j - l| and j + l + 1.
  for (int j = 0; j < m; ++j)
    for (int l = 0; l < m; ++l) out[j * m + l] = z[std::abs(j - l)] + z[j + l + 1];
}

void MutualBlock(const Problem& pr, int p, int q, bool image, Complex* out) {
  const ElementGrid& t = pr.elements[p];
  const ElementGrid& s = pr.elements[q];
  const int segs = s.segments, mt = t.unknowns, ms = s.unknowns;
  const double k = pr.k;
  const double dy = t.y - s.y;
  const double twoH = 2 * pr.ground.height;
  const double rho2 = image ? dy * dy + twoH * twoH : dy * dy;
  const int order = TestOrder(std::sqrt(rho2), t.delta);
  const GaussRule& g = Gauss(order);
  const bool fresnel = image && pr.ground.kind == GroundKind::Reflection;

  // Test points on the segments of the positive half, from the centre
  // segment (index 0) outwards: segment c spans (c - 1/2, c + 1/2) d.
  const int tsegs = mt + 1, npts = tsegs * order;
  const auto tx = std::make_unique_for_overwrite<double[]>(npts), tw = std::make_unique_for_overwrite<double[]>(npts);
  for (int c = 0; c < tsegs; ++c)
    for (int i = 0; i < order; ++i) {
      tx[c * order + i] = (c + g.x[i] / 2) * t.delta;
      tw[c * order + i] = g.w[i] * t.delta / 2;
    }

  // Kernel table: row n (node n of the source wire) to test point i.  The
  // entries are laid out first by their offset dx along the wire from the
  // node and the offset cx of their test segment's centre, then the
  // kernel exp(-jkR)/R of all of them is evaluated in one pass of vector
  // sines and cosines.
  const int nodes = segs + 1;
  const bool lattice = s.delta == t.delta;
  // dx per entry; cx per test segment of a row.
  const int entries = lattice ? (segs + tsegs) * order : nodes * npts, cells = entries / order;
  const auto dxs = std::make_unique_for_overwrite<double[]>(entries);
  const auto cxs = std::make_unique_for_overwrite<double[]>(cells);
  std::vector<const double*> row(nodes);  // into the table, as real and imaginary parts
  if (lattice) {
    // Wires of one segment length: node and test points lie on one
    // lattice, and the kernel depends on the test segment less the node
    // alone.  Lattice value u = c - n + segs at point c * order + i lies
    // at u * order + i, so row n starts at (segs - n) * order.
    for (int u = 0; u < cells; ++u) {
      cxs[u] = (u - segs / 2.0) * t.delta;
      for (int i = 0; i < order; ++i) dxs[static_cast<std::size_t>(u) * order + i] = (u - segs / 2.0 + g.x[i] / 2) * t.delta;
    }
  } else {
    for (int n = 0; n < nodes; ++n) {
      const double xn = NodeX(n, segs, s.delta);
      for (int c = 0; c < tsegs; ++c) cxs[static_cast<std::size_t>(n) * tsegs + c] = c * t.delta - xn;
      for (int i = 0; i < npts; ++i) dxs[static_cast<std::size_t>(n) * npts + i] = tx[i] - xn;
    }
  }
  const auto r2 = std::make_unique_for_overwrite<double[]>(entries);
  for (int i = 0; i < entries; ++i) r2[i] = rho2 + dxs[i] * dxs[i];
  const auto table = std::make_unique_for_overwrite<double[]>(2 * static_cast<std::size_t>(entries));
  GreenTable(k, r2.get(), entries, table.get());
  if (fresnel) {
    // The reflection coefficients at the specular angle from the node to
    // the centre of the test segment (as NEC-2 takes them per source
    // segment and match point); the image field at the point split along
    // the plane of incidence: per node term, E_x - E_rho dx / rho' =
    // E_x R^2 / rho'^2, and the part normal to the plane is that times
    // dy^2 / (dx^2 + dy^2).
    const double dy2 = dy * dy;
    std::vector<ImageFactors> factors(cells);
    ImageReflectionsAt(pr.ground, twoH, rho2, cxs.get(), cells, factors.data());
    for (int c = 0; c < cells; ++c) {
      const ImageFactors& f = factors[c];
      const Complex across = f.perpendicular - f.parallel;
      for (int i = c * order; i < (c + 1) * order; ++i) {
        const double h2 = dxs[i] * dxs[i] + dy2;
        const double share = h2 > 0 ? dy2 * r2[i] / (h2 * rho2) : 0;
        const Complex v = Complex(table[2 * i], table[2 * i + 1]) * (f.parallel + across * share);
        table[2 * i] = v.real();
        table[2 * i + 1] = v.imag();
      }
    }
  } else if (image) {
    for (int i = 0; i < 2 * entries; ++i) table[i] = -table[i];  // perfect ground: the reversed image
  }
  if (lattice)
    for (int n = 0; n < nodes; ++n) row[n] = &table[2 * static_cast<std::size_t>(segs - n) * order];
  else
    for (int n = 0; n < nodes; ++n) row[n] = &table[2 * static_cast<std::size_t>(n) * npts];

  // Test basis j at x_j = (j + 1/2) d covers test segments j and j + 1.
  const double sinKdt = std::sin(k * t.delta);
  std::vector<double> wf(2 * order);
  const Complex pref(0, kEta0 / (4 * kPi * std::sin(k * s.delta)));
  // The weights of the test basis at its 2 * order points are the same
  // for every basis: the points lie (c + x_i / 2 - 1/2) d from its node.
  for (int i = 0; i < 2 * order; ++i) {
    const double from = (i / order + g.x[i % order] / 2 - 0.5) * t.delta;
    wf[i] = tw[i] * std::sin(k * (t.delta - std::fabs(from))) / sinKdt;
  }

  // Source pair l has its bases at nodes a = (K+1)/2 + l and K - a, so its
  // field (up to the factor -j eta / (4 pi sin kd)) is, with the mirror
  // sums M_n = G_n + G_(K-n) of the node kernels,
  //   M_(a-1) + M_(a+1) - 2 cos(kd) M_a,
  // and its reaction with test basis j is that sum of the test integrals
  // W_nj = integral f_j M_n: those of the nodes n = (K-1)/2 .. K first.
  // (On the real and imaginary parts apart, the layout of std::complex.)
  const double c0 = -2 * std::cos(k * s.delta);
  const int lowest = (segs - 1) / 2, halfNodes = segs - lowest + 1;
  const auto w = std::make_unique_for_overwrite<double[]>(2 * static_cast<std::size_t>(halfNodes) * mt);
  for (int h = 0; h < halfNodes; ++h) {
    const int n = lowest + h;
    const double *g0 = row[n], *g1 = row[segs - n];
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
  for (int l = 0; l < ms; ++l) {
    const int h = (segs + 1) / 2 + l - lowest;  // node a - 1 at h - 1
    const double *below = &w[2 * static_cast<std::size_t>(h - 1) * mt], *at = below + 2 * mt, *above = at + 2 * mt;
    for (int j = 0; j < mt; ++j)
      out[j * ms + l] = pref * Complex(below[2 * j] + above[2 * j] + c0 * at[2 * j],
                                       below[2 * j + 1] + above[2 * j + 1] + c0 * at[2 * j + 1]);
  }
}

Eigen::MatrixXcd AssembleMatrix(const Problem& pr) {
  const int n = static_cast<int>(pr.elements.size());
  const bool ground = pr.ground.kind != GroundKind::FreeSpace;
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
  const double kd = pr.k * e.delta;
  const int g = pr.gapSegments;
  const double half = (1 - std::cos(kd)) / (pr.k * std::sin(kd)) / (g * e.delta);
  for (int j = 0; j < (g - 1) / 2; ++j) b(e.offset + j) = 2 * half;
  b(e.offset + (g - 1) / 2) = half;
  return b;
}

}  // namespace model::moment
