// The quadrature rule applied to a function, for the tests of the table:
// the model itself integrates in its own loops.
#pragma once

#include "base/numeric.h"
#include "emf/gauss.h"

namespace testing_support {

// Sum of w_i (g(mid - half x_i) + g(mid + half x_i)) in table order; each
// point handed to g and each partial sum is a stored double.
template <typename G>
double GaussSum(G&& g, double mid, double half, const emf::GaussTable& table) {
  using base::ext;
  using base::store;
  double sum = 0;
  for (int i = 0; i < table.count; ++i) {
    const double p = g(store(ext(mid) - ext(half) * table.abscissa[i]));
    const double q = g(store(ext(mid) + ext(half) * table.abscissa[i]));
    sum = store(table.weight[i] * (ext(p) + q) + sum);
  }
  return sum;
}

// Integral of g from a to b (a > b gives the negative of the integral from b to a).
template <typename G>
double GaussRule(G&& g, double a, double b, const emf::GaussTable& table) {
  using base::ext;
  using base::store;
  const double half = store((ext(b) - a) / 2);
  const double mid = store((ext(b) + a) / 2);
  return store(GaussSum(g, mid, half, table) * ext(half));
}

}  // namespace testing_support
