// Complex arithmetic, quadrature, the complex solver, the ground factor and
// the edge cases of the two impedance routines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "tests/gauss_rule.h"
#include "emf/complex.h"
#include "emf/dipole.h"
#include "emf/gauss.h"
#include "emf/ground.h"
#include "emf/mutual.h"
#include "emf/solver.h"
#include "base/fault.h"
#include "test_support.h"

namespace {

using emf::Complex;
using base::c32;
using base::ext;
using base::store;

void ExpectExact(Complex got, Complex want, const char* what) {
  EXPECT_EQ(got.re, want.re) << what;
  EXPECT_EQ(got.im, want.im) << what;
}

TEST(ComplexArithmetic, EdgeValuesAreExact) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  ExpectExact(emf::ComplexMultiply({1, 2}, {3, 4}), {-5, 10}, "(1+2j)(3+4j)");
  ExpectExact(emf::ComplexDivide({1, 0}, {0, 2}), {0, -0.5}, "1/(2j)");
  const Complex q = emf::ComplexDivide({1, 2}, {3, 4});
  EXPECT_DOUBLE_EQ(q.re, 0.44);
  EXPECT_DOUBLE_EQ(q.im, 0.08);
  ExpectExact(emf::ComplexSqrt({3, 4}), {2, 1}, "sqrt(3+4j)");
  // Third quadrant: the negative of the principal root.
  ExpectExact(emf::ComplexSqrt({-3, -4}), {-1, 2}, "sqrt(-3-4j)");
  // The angle is pi, and cos(pi/2) of the double pi/2 is not 0.
  ExpectExact(emf::ComplexSqrt({-4, 0}), {1.2246467991473532e-16, 2}, "sqrt(-4)");
  ExpectExact(emf::ComplexSqrt({0, -4}), {1.4142135623730951, -1.414213562373095}, "sqrt(-4j)");
  ExpectExact(emf::ComplexSqrt({0, 0}), {0, 0}, "sqrt(0)");
}

// Exits 0 only when the division did not trap.
[[noreturn]] void DivideByZeroWithTraps() {
  testing_support::ScopedFpTraps traps;
  volatile double re = emf::ComplexDivide({1, 0}, {0, 0}).re;
  (void)re;
  std::exit(0);
}

// Unguarded: with the traps on, as the programs run, it is an arithmetic
// trap (SIGFPE; under the sanitizers, their report and a failure status).
TEST(ComplexArithmeticDeathTest, DivisionByZeroIsNotGuarded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DivideByZeroWithTraps(), [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
              "");
}

class Quadrature : public ::testing::Test {
 protected:
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;
};

TEST_F(Quadrature, RuleIntegratesPolynomialsAndHandlesReversedOrEmptyIntervals) {
  EXPECT_EQ(emf::GaussFileName(32), "GAUSS32.DAT");
  const emf::GaussTable t(32);
  ASSERT_EQ(t.count, 16);
  EXPECT_NEAR(testing_support::GaussRule([](double x) { return x * x; }, -1, 1, t), 2.0 / 3, 1e-15);
  EXPECT_NEAR(testing_support::GaussRule([](double) { return 1.0; }, 0, 5, t), 5, 1e-14);
  // Degree 63 is still exact: the integral of x^62 over [0, 1] is 1/63.
  EXPECT_NEAR(testing_support::GaussRule([](double x) { return std::pow(x, 62); }, 0, 1, t), 1.0 / 63, 1e-15);
  int calls = 0;
  EXPECT_EQ(testing_support::GaussRule([&](double x) { ++calls; return x; }, 2, 2, t), 0);
  EXPECT_EQ(calls, 32);  // g is still called, at the midpoint
  EXPECT_NEAR(testing_support::GaussRule([](double x) { return x * x; }, 3, 1, t), -26.0 / 3, 1e-13);
}

TEST_F(Quadrature, TableIsHeldInThePoolOnlyWhileInUse) {
  const std::size_t before = vp.vp.FreeBytes();
  {
    const emf::GaussTable t(32);
    EXPECT_EQ(vp.vp.FreeBytes(), before - 32 * sizeof(double));
  }
  EXPECT_EQ(vp.vp.FreeBytes(), before);
}

TEST_F(Quadrature, MissingOrShortFileIsAFileFault) {
  testing_support::ScopedWorkDir::Write("GAUSS32.DAT", "0.5, 0.5\r\n");
  try {
    emf::GaussTable(32);
    FAIL() << "a short table was accepted";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::PastEnd);
  }
  std::remove("GAUSS32.DAT");
  try {
    emf::GaussTable(32);
    FAIL() << "a missing table was accepted";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::FileNotFound);
  }
}

// A small complex system held the solver's way.
struct System {
  int n;
  std::vector<double> re, im;
  std::vector<std::int16_t> piv;
  std::int16_t status = 0;
  System(int size, std::vector<Complex> a) : n(size), re(a.size()), im(a.size()), piv(size) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      re[i] = a[i].re;
      im[i] = a[i].im;
    }
  }
  void Factor() { emf::FACTOR(re.data(), im.data(), piv.data(), n, status); }
  std::vector<Complex> Solve(const std::vector<Complex>& b) {
    std::vector<double> bRe, bIm, xRe(n), xIm(n);
    for (const Complex& c : b) {
      bRe.push_back(c.re);
      bIm.push_back(c.im);
    }
    emf::SolveWithFactors(re.data(), im.data(), bRe.data(), bIm.data(), xRe.data(), xIm.data(), piv.data(), n);
    std::vector<Complex> x;
    for (int i = 0; i < n; ++i) x.push_back({xRe[i], xIm[i]});
    return x;
  }
};

class Solver : public ::testing::Test {
 protected:
  testing_support::ScopedVirtualPlatform vp;
};

TEST_F(Solver, SingleUnknownAndDiagonalSystemsKeepTheRowOrder) {
  System one(1, {{0, 2}});
  one.Factor();
  EXPECT_EQ(one.status, emf::kFactored);
  EXPECT_EQ(one.piv[0], 0);
  ExpectExact(one.Solve({{1, 0}})[0], {0, -0.5}, "1/(2j)");

  System diag(3, {{2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 4}, {0, 0}, {0, 0}, {0, 0}, {8, 0}});
  diag.Factor();
  EXPECT_EQ(diag.status, emf::kFactored);
  EXPECT_EQ(diag.piv, (std::vector<std::int16_t>{0, 1, 2}));
  const auto x = diag.Solve({{1, 0}, {1, 0}, {1, 0}});
  ExpectExact(x[0], {0.5, 0}, "x1");
  ExpectExact(x[1], {0, -0.25}, "x2");
  ExpectExact(x[2], {0.125, 0}, "x3");
}

TEST_F(Solver, PivotsOnTheLargestScaledEntryAndTiesKeepTheEarlierRow) {
  // Row 2's first entry is larger relative to its row: it becomes the pivot
  // row although row 1's entry is larger in absolute terms.
  System scaled(2, {{10, 0}, {100, 0}, {1, 0}, {1, 0}});
  scaled.Factor();
  EXPECT_EQ(scaled.status, emf::kFactored);
  EXPECT_EQ(scaled.piv, (std::vector<std::int16_t>{1, 0}));
  const auto x = scaled.Solve({{110, 0}, {2, 0}});  // x = (1, 1)
  EXPECT_NEAR(x[0].re, 1, 1e-14);
  EXPECT_NEAR(x[1].re, 1, 1e-14);
  EXPECT_NEAR(x[0].im, 0, 1e-14);

  // Equal scaled moduli in the first column: row 1 stays the pivot row.
  System tie(2, {{1, 0}, {2, 0}, {2, 0}, {0, 4}});
  tie.Factor();
  EXPECT_EQ(tie.status, emf::kFactored);
  EXPECT_EQ(tie.piv, (std::vector<std::int16_t>{0, 1}));
  // Rows are never moved: the multiplier sits in physical row 2.
  ExpectExact({tie.re[2], tie.im[2]}, {2, 0}, "multiplier");
}

TEST_F(Solver, ComplexSystemSolvesToTheKnownAnswer) {
  // A = [[1+j, 2], [3, 4-j], [..]] with x = (1, j, 2-j) gives b = A x.
  const std::vector<Complex> a = {{1, 1}, {2, 0}, {0, 1}, {3, 0}, {4, -1}, {1, 0}, {0, 2}, {1, 1}, {5, 0}};
  const std::vector<Complex> want = {{1, 0}, {0, 1}, {2, -1}};
  std::vector<Complex> b(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Complex p = emf::ComplexMultiply(a[i * 3 + j], want[j]);
      b[i].re += p.re;
      b[i].im += p.im;
    }
  System s(3, a);
  s.Factor();
  ASSERT_EQ(s.status, emf::kFactored);
  const auto x = s.Solve(b);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(x[i].re, want[i].re, 1e-14);
    EXPECT_NEAR(x[i].im, want[i].im, 1e-14);
  }
}

TEST_F(Solver, ReportsTheThreeSingularCases) {
  struct Case {
    const char* what;
    int n;
    std::vector<Complex> a;
  };
  const Case cases[] = {
      {"a zero row, before any elimination", 2, {{1, 0}, {2, 0}, {0, 0}, {0, 0}}},
      {"a zero column: no pivot candidate", 3, {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {3, 0}, {1, 0}, {0, 0}, {1, 1}, {4, 0}}},
      {"a zero last pivot", 2, {{1, 0}, {2, 0}, {2, 0}, {4, 0}}},
      {"a single zero", 1, {{0, 0}}},
  };
  for (const Case& c : cases) {
    System s(c.n, c.a);
    s.Factor();
    EXPECT_EQ(s.status, emf::kSingular) << c.what;
  }
  // The zero row is found before any elimination: nothing has changed.
  System zeroRow(2, cases[0].a);
  zeroRow.Factor();
  EXPECT_EQ(zeroRow.re, (std::vector<double>{1, 2, 0, 0}));
}

TEST(Ground, ImageSpacingAndReflectionFactor) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  EXPECT_EQ(emf::ImageSelfSpacing(10), 20);
  EXPECT_EQ(emf::ImageSpacing(10, 2.5, 0), std::sqrt(400 + 6.25));
  EXPECT_EQ(emf::ImageSpacing(3, 0, 0), 6);

  ExpectExact(emf::GroundReflectionFactor(1, 0, 14), {0, 0}, "free space");
  const Complex lossy = emf::GroundReflectionFactor(4, 0.001, 10);
  EXPECT_NEAR(lossy.re, -0.357142, 1e-6);
  EXPECT_NEAR(lossy.im, 0.092707, 1e-6);
  const Complex dielectric = emf::GroundReflectionFactor(15, 0, 10);
  EXPECT_NEAR(dielectric.re, (1 - std::sqrt(15.0)) / (1 + std::sqrt(15.0)), 1e-15);
  EXPECT_EQ(dielectric.im, 0);
  // A very good conductor mirrors the currents: towards -1.
  const Complex conductor = emf::GroundReflectionFactor(1, 1e6, 1);
  EXPECT_NEAR(conductor.re, -1, 1e-4);
}

class ImpedanceRoutines : public ::testing::Test {
 protected:
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;
  emf::ProgressLog quiet;
};

TEST_F(ImpedanceRoutines, MutualOfTwoHalfWaveDipoles) {
  struct Case {
    double d, r, x;
  };
  for (const Case& c : {Case{0.1, 67.3336, 7.5378}, Case{0.5, -12.5321, -29.9286}, Case{1, 4.0116, 17.7420}}) {
    const Complex z = emf::MUTUAL(32, 1, 0.5, 0.5, c.d, quiet);
    EXPECT_NEAR(z.re, c.r, 1e-4) << "d = " << c.d;
    EXPECT_NEAR(z.im, c.x, 1e-4) << "d = " << c.d;
  }
  // Not symmetric in the two lengths.
  const Complex swapped = emf::MUTUAL(32, 2.25, 1, 2, 2.5, quiet);
  EXPECT_NEAR(swapped.re, 62.4008, 1e-4);
  EXPECT_NEAR(swapped.im, 41.7018, 1e-4);
  // The guards: non-positive wavelength and lengths become 1 and 0.5.
  const Complex guarded = emf::MUTUAL(32, 0, -1, 0, 0, quiet);
  const Complex plain = emf::MUTUAL(32, 1, 0.5, 0.5, 0, quiet);
  ExpectExact(guarded, plain, "guards");
  // A full-wave first element gives a finite but meaningless value.
  const Complex fullWave = emf::MUTUAL(32, 1, 1, 0.5, 0.2, quiet);
  EXPECT_TRUE(std::isfinite(fullWave.re));
  EXPECT_GT(std::hypot(fullWave.re, fullWave.im), 1e15);
  // The table is released and the free-memory line refreshed.
  EXPECT_EQ(vp.vp.FreeBytes(), platform::kPoolBytes);
  EXPECT_EQ(quiet.freeMemoryReports, 7);  // one per call, its table given back
}

TEST_F(ImpedanceRoutines, DipolePeakCurrentsAndGuards) {
  emf::DipoleSamples s;
  const emf::DipoleResult half = emf::DIPOLE(3, c32(0.005f), 0.5, s, quiet);
  const Complex halfRatio = emf::ComplexDivide(half.peakCurrent, half.feedCurrent);
  EXPECT_NEAR(halfRatio.re, 1.00170, 1e-5);
  EXPECT_NEAR(halfRatio.im, -0.03877, 1e-5);
  ExpectExact(half.peakCurrent, {s.currentRe[7], s.currentIm[7]}, "half-wave peak at sample 8");
  EXPECT_EQ(s.position[0], 0);
  EXPECT_EQ(s.position[99], 0.25);

  const emf::DipoleResult full = emf::DIPOLE(3, c32(0.01f), 1, s, quiet);
  const Complex fullRatio = emf::ComplexDivide(full.peakCurrent, full.feedCurrent);
  EXPECT_NEAR(fullRatio.re, -0.92694, 1e-5);
  EXPECT_NEAR(fullRatio.im, -0.88552, 1e-5);
  ExpectExact(full.peakCurrent, {s.currentRe[52], s.currentIm[52]}, "full-wave peak at sample 53");

  // One mode: the cosine distribution, peaked at the feed.
  const emf::DipoleResult one = emf::DIPOLE(1, c32(0.005f), 0.5, s, quiet);
  EXPECT_NEAR(one.inputImpedance.re, 73.1148, 1e-4);
  EXPECT_NEAR(one.inputImpedance.im, 40.6644, 1e-4);
  ExpectExact(one.peakCurrent, one.feedCurrent, "one mode");

  // Non-positive radius and length take the guard values.
  const emf::DipoleResult guarded = emf::DIPOLE(3, 0, -2, s, quiet);
  const emf::DipoleResult direct = emf::DIPOLE(3, c32(1e-20f), c32(0.1f), s, quiet);
  ExpectExact(guarded.inputImpedance, direct.inputImpedance, "guards");

  // Every working array is back in the pool except the caller's samples.
  EXPECT_EQ(vp.vp.FreeBytes(), platform::kPoolBytes - 300 * sizeof(double));
  EXPECT_EQ(vp.vp.beeps, 0);
}

// The phase of a reflection coefficient follows the argument rule of
// ComplexSqrt: atan(Im/Re) is stored, then pi (2 (pi/2)) is added and the
// sum stored when Re < 0.
TEST(Ground, ReflectionPhaseStoresTheArctangentBeforeTheShift) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  base::ComputeRunConstants();
  const double halfPi = base::Constants().halfPi;
  auto phase = [halfPi](Complex r) {
    if (r.re == 0) return r.im >= 0 ? halfPi : -halfPi;
    const double atanPart = store(std::atan(ext(r.im) / r.re));
    return r.re < 0 ? store(atanPart + 2 * ext(halfPi)) : atanPart;
  };
  int shifted = 0, oneRoundingDiffers = 0;
  for (const auto& g : {emf::ComputeGroundIndex(13, 0.005, 14.2), emf::ComputeGroundIndex(4, c32(0.001f), 10),
                        emf::ComputeGroundIndex(81, 5, 7.1)}) {
    for (int tenths = 0; tenths <= 900; tenths += 7) {
      const double theta = store(ext(base::Constants().radPerDeg) * tenths / 10);
      const auto r = emf::ReflectionCoefficients(theta, g);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.rhPhase), std::bit_cast<std::uint64_t>(phase(r.rh))) << tenths;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.rvPhase), std::bit_cast<std::uint64_t>(phase(r.rv))) << tenths;
      for (const Complex c : {r.rh, r.rv}) {
        if (!(c.re < 0)) continue;
        ++shifted;
        const double once = store(std::atan(ext(c.im) / c.re) + 2 * ext(halfPi));
        if (once != phase(c)) ++oneRoundingDiffers;
      }
    }
  }
  EXPECT_GT(shifted, 100);
  EXPECT_GT(oneRoundingDiffers, 0);  // the cases tell the two roundings apart
}

}  // namespace
