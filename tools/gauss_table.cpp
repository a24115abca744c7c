// Generator of GAUSS32.DAT, the quadrature table delivered with arrmodel:
// the 16 positive nodes of the 32-point Gauss-Legendre rule and their
// weights, in ascending order of the nodes, each correctly rounded to a
// 64-bit double and written with 17 significant digits (enough to give back
// the very same double when read).
//
// The nodes are found by Newton iteration on the Legendre polynomial P32 in
// 128-bit floating point (113-bit mantissa), far beyond the 53 bits kept.
//
// Usage: gauss_table [output-file]   (standard output when no file is given)
#include <quadmath.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPoints = 32;

// P_n(x) and its derivative by the three-term recurrence.
void Legendre(int n, __float128 x, __float128& p, __float128& dp) {
  __float128 p0 = 1, p1 = x;
  for (int k = 2; k <= n; ++k) {
    __float128 p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  p = p1;
  dp = n * (x * p1 - p0) / (x * x - 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int m = kPoints / 2;
  std::vector<double> node, weight;
  // Root k of P_n (descending from the largest) starts near cos(pi (k - 1/4) / (n + 1/2)).
  for (int k = m; k >= 1; --k) {
    const __float128 pi = acosq(-1);
    __float128 x = cosq(pi * (k - __float128(0.25)) / (kPoints + __float128(0.5)));
    __float128 p, dp;
    for (int it = 0; it < 100; ++it) {
      Legendre(kPoints, x, p, dp);
      __float128 dx = p / dp;
      x -= dx;
      if (fabsq(dx) < __float128(1e-40)) break;
    }
    Legendre(kPoints, x, p, dp);
    __float128 w = 2 / ((1 - x * x) * dp * dp);
    node.push_back(static_cast<double>(x));  // round to nearest
    weight.push_back(static_cast<double>(w));
  }
  FILE* out = stdout;
  if (argc > 1) {
    out = std::fopen(argv[1], "wb");
    if (!out) {
      std::perror(argv[1]);
      return 1;
    }
  }
  for (int i = 0; i < m; ++i) std::fprintf(out, "%.16e, %.16e\r\n", node[i], weight[i]);
  if (out != stdout && std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
