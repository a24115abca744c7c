// Laying out and evaluating the kernel table of two parallel wires.
#include "moment/kernel_table.h"

#include "moment/kernel.h"
#include "moment/trig.h"

namespace moment {

KernelTable LayOutKernelTable(const ElementGrid& t, const ElementGrid& s, double rho2, int order) {
  const GaussRule& g = Gauss(order);
  const int segs = s.segments;
  KernelTable table;
  table.order = order;
  table.testSegments = t.unknowns + 1;
  table.sourceNodes = segs + 1;
  table.lattice = s.delta == t.delta;
  table.rho2 = rho2;
  const int tsegs = table.testSegments, npts = tsegs * order;
  table.entries = table.lattice ? (segs + tsegs) * order : table.sourceNodes * npts;
  table.cells = table.entries / order;
  table.dx = std::make_unique_for_overwrite<double[]>(table.entries);
  table.cx = std::make_unique_for_overwrite<double[]>(table.cells);
  table.r2 = std::make_unique_for_overwrite<double[]>(table.entries);
  double *dx = table.dx.get(), *cx = table.cx.get(), *r2 = table.r2.get();
  if (table.lattice) {
    // Lattice value u = c - n + segs at point c * order + i lies at
    // u * order + i, so row n starts at (segs - n) * order.
    for (int u = 0; u < table.cells; ++u) {
      cx[u] = (u - segs / 2.0) * t.delta;
      for (int i = 0; i < order; ++i)
        dx[static_cast<std::size_t>(u) * order + i] = (u - segs / 2.0 + g.x[i] / 2) * t.delta;
    }
  } else {
    const auto tx = std::make_unique_for_overwrite<double[]>(npts);  // the test points
    for (int c = 0; c < tsegs; ++c)
      for (int i = 0; i < order; ++i) tx[c * order + i] = (c + g.x[i] / 2) * t.delta;
    for (int n = 0; n < table.sourceNodes; ++n) {
      const double xn = (n - segs / 2.0) * s.delta;
      for (int c = 0; c < tsegs; ++c) cx[static_cast<std::size_t>(n) * tsegs + c] = c * t.delta - xn;
      for (int i = 0; i < npts; ++i) dx[static_cast<std::size_t>(n) * npts + i] = tx[i] - xn;
    }
  }
  for (int i = 0; i < table.entries; ++i) r2[i] = rho2 + dx[i] * dx[i];
  return table;
}

void FillKernels(double k, KernelTable& table) {
  table.kernel = std::make_unique_for_overwrite<double[]>(2 * static_cast<std::size_t>(table.entries));
  GreenTable(k, table.r2.get(), table.entries, table.kernel.get());
}

const double* KernelRow(const KernelTable& table, int n) {
  const int segs = table.sourceNodes - 1;
  if (table.lattice) return &table.kernel[2 * static_cast<std::size_t>(segs - n) * table.order];
  return &table.kernel[2 * static_cast<std::size_t>(n) * table.testSegments * table.order];
}

}  // namespace moment
