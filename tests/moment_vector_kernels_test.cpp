// The moment model's vector kernels against the scalar functions they
// stand for: sines and cosines and exp(-jkR)/R within a few units in the
// last place for every batch length (the tails pad a vector register), and
// the batch reflection factors against FresnelFactors over the angles of
// the image tables, grazing incidence included.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "moment/kernel.h"
#include "moment/matvec.h"
#include "moment/reflection_table.h"
#include "moment/trig.h"

namespace {

namespace mm = moment;

TEST(MomentVectorKernels, SinesCosinesAndGreenMatchTheScalarFunctionsForEveryLength) {
  const double k = 2 * mm::kPi * 146 / mm::kSpeedOfLight;
  for (int n : {1, 2, 3, 4, 5, 7, 8, 13, 101}) {
    std::vector<double> x(n), s(n), c(n), s2(n), r2(n), g(2 * n);
    for (int i = 0; i < n; ++i) {
      x[i] = -20 + 47.3 * i / n + 1e-3 * i * i;  // both signs, up to some 15 turns
      r2[i] = 1e-8 + 0.37 * i * i;               // a wire radius up to some metres
    }
    mm::SinCos(x.data(), n, s.data(), c.data());
    mm::Sin(x.data(), n, s2.data());
    mm::GreenTable(k, r2.data(), n, g.data());
    for (int i = 0; i < n; ++i) {
      // Near a zero of sin or cos the absolute error counts.
      EXPECT_LT(std::fabs(s[i] - std::sin(x[i])), 8 * 0x1p-52) << n << " " << i;
      EXPECT_LT(std::fabs(c[i] - std::cos(x[i])), 8 * 0x1p-52) << n << " " << i;
      EXPECT_EQ(s[i], s2[i]);
      const double r = std::sqrt(r2[i]);
      const std::complex<double> want = std::exp(std::complex<double>(0, -k * r)) / r;
      EXPECT_LT(std::abs(std::complex<double>(g[2 * i], g[2 * i + 1]) - want), 16 * 0x1p-52 / r) << n << " " << i;
    }
  }
}

TEST(MomentVectorKernels, BatchReflectionFactorsAreThoseOfFresnelFactors) {
  for (const auto& [sigma, er] : {std::pair{0.005, 13.0}, std::pair{0.0, 1.0}, std::pair{30.0, 80.0}}) {
    const mm::ReflectionGround g = mm::ReflectionGroundOf(146, sigma, er);
    for (const double twoH : {4.1, 0.0}) {  // 0: grazing incidence at every point
      const double rho2 = 0.3 * 0.3 + twoH * twoH;
      std::vector<double> cx;
      for (int i = -40; i <= 40; ++i) cx.push_back(0.05 * i + 1e-4 * i * i);
      const int n = static_cast<int>(cx.size());
      std::vector<mm::ImageFactors> f(n);
      mm::FresnelFactorsAt(g, twoH, rho2, cx.data(), n, f.data());
      for (int i = 0; i < n; ++i) {
        const mm::ImageFactors want = mm::FresnelFactors(g, twoH / std::sqrt(rho2 + cx[i] * cx[i]));
        // The factors are at most 1 in magnitude: a few units in the last
        // place of 1.
        EXPECT_LT(std::abs(f[i].perpendicular - want.perpendicular), 8 * 0x1p-52) << sigma << " " << i;
        EXPECT_LT(std::abs(f[i].parallel - want.parallel), 8 * 0x1p-52) << sigma << " " << i;
      }
    }
  }
}

}  // namespace

// The block products of the iterative solver against plain complex sums,
// for blocks with every remainder of the chunk and lane layout (odd rows,
// columns not a multiple of four), inside a larger matrix (the stride),
// added and subtracted, on the threads and not.
TEST(MomentVectorKernels, BlockProductsAreThoseOfPlainSums) {
  const int n = 203;
  std::vector<std::complex<double>> a(static_cast<std::size_t>(n) * n), x(n);
  for (int i = 0; i < n * n; ++i) a[i] = {std::sin(0.37 * i + 1), std::cos(0.11 * (i * i % 97))};
  for (int i = 0; i < n; ++i) x[i] = {std::cos(1.3 * i), std::sin(0.7 * i + 0.2)};
  struct Case {
    int row, col, rows, cols;
    bool subtract, parallel;
  };
  for (const Case& c : {Case{0, 0, n, n, false, true}, Case{0, 0, n, n, true, false}, Case{5, 17, 1, 1, false, false},
                        Case{3, 0, 65, 7, true, false}, Case{64, 3, 139, 200, false, true}, Case{1, 2, 2, 3, true, true},
                        Case{10, 190, 63, 13, false, false}}) {
    std::vector<std::complex<double>> y(c.rows), want(c.rows);
    for (int i = 0; i < c.rows; ++i) y[i] = want[i] = {0.5 * i, -0.25 * i};
    for (int i = 0; i < c.rows; ++i) {
      std::complex<double> sum = 0;
      for (int j = 0; j < c.cols; ++j) sum += a[static_cast<std::size_t>(c.col + j) * n + c.row + i] * x[c.col + j];
      want[i] = c.subtract ? want[i] - sum : want[i] + sum;
    }
    moment::MultiplyAdd({&a[static_cast<std::size_t>(c.col) * n + c.row], n, c.rows, c.cols, &x[c.col], y.data(), c.subtract},
                        c.parallel);
    for (int i = 0; i < c.rows; ++i)
      EXPECT_LT(std::abs(y[i] - want[i]), 1e-13 * (1 + std::abs(want[i]))) << c.rows << "x" << c.cols << " row " << i;
  }
}
