// The impedance matrix of an array over ground and the solution stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/screen_progress.h"
#include "base/array_spec.h"
#include "base/numeric.h"
#include "emf/assembly.h"
#include "emf/self_checks.h"
#include "emf/solution.h"
#include "platform/fp_traps.h"
#include "base/fault.h"
#include "test_support.h"

namespace {

using emf::Complex;
using base::ext;
using base::store;

// The two-element example: reflector 5.2 m and driven element 4.8 m, 2.5 m
// apart, 10 m up, at 29.98 MHz (a wavelength of 10 m).  The reference values
// of the tests below (C1, Z11, Z22 and Z12 in free space and over the
// er = 13, sigma = 0.005 S/m ground) are the worked example published with
// the description of this impedance model, given there to five decimals for
// C1 and three for the impedances; they were not taken from this program's
// output, so the tolerances are half a unit of those decimals.
base::ArraySpec TwoElements(double sigma, double epsr) {
  return testing_support::MakeSpec(29.98, sigma, epsr, 10, {0, 2.5}, {5.2, 4.8}, {2.5, 2.5});
}

class Assembly : public ::testing::Test {
 protected:
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;

  session::ScreenProgress screen;  // the interactive run's screens
  emf::ZMatrix z;
  std::vector<Complex> c;
  void Assemble(const base::ArraySpec& spec) {
    const int n = spec.elementCount;
    z = emf::NewZMatrix(n);
    c.assign(n, {});
    emf::AssembleImpedanceMatrix(spec, z, c, screen);
  }
  Complex Z(int i, int j) const { return {z.re[(i - 1) * z.n + j - 1], z.im[(i - 1) * z.n + j - 1]}; }
  static void ExpectNear(Complex got, double re, double im, double tol, const char* what) {
    EXPECT_NEAR(got.re, re, tol) << what;
    EXPECT_NEAR(got.im, im, tol) << what;
  }
};

TEST_F(Assembly, TwoElementsInFreeSpace) {
  Assemble(TwoElements(0, 1));
  ExpectNear(c[0], 1.01080, -0.03872, 5e-6, "C1");
  ExpectNear(c[1], 1, 0, 0, "C2: the driven element peaks at its centre");
  ExpectNear(Z(1, 1), 96.540, 78.226, 5e-4, "Z11");
  ExpectNear(Z(2, 2), 73.048, 6.589, 5e-4, "Z22");
  ExpectNear(Z(1, 2), 40.120, -30.200, 5e-4, "Z12");
  EXPECT_EQ(Z(1, 2).re, Z(2, 1).re);
  EXPECT_EQ(Z(1, 2).im, Z(2, 1).im);
}

TEST_F(Assembly, TwoElementsOverLossyGround) {
  Assemble(TwoElements(0.005, 13));
  ExpectNear(Z(1, 1), 94.919, 72.181, 5e-4, "Z11");
  ExpectNear(Z(2, 2), 72.200, 1.901, 5e-4, "Z22");
  ExpectNear(Z(1, 2), 38.428, -35.349, 5e-4, "Z12");
  EXPECT_EQ(Z(1, 2).re, Z(2, 1).re);
  EXPECT_EQ(Z(1, 2).im, Z(2, 1).im);
}

TEST_F(Assembly, StageHeadingsPausesAndMemory) {
  Assemble(TwoElements(0, 1));
  auto row = [&](int r) { return vp.vp.RowText(r); };
  auto padded = [](std::string t) {
    t.resize(platform::kCols, ' ');
    return t;
  };
  EXPECT_EQ(row(2).substr(0, 12), "Free Memory ");
  EXPECT_EQ(row(5), padded("Computing ..."));
  EXPECT_EQ(row(7), padded("   Self Impedances"));
  EXPECT_EQ(row(9), padded("   Real Mutual Impedances"));
  EXPECT_EQ(row(11), padded("   Virtual Self Impedances"));
  EXPECT_EQ(row(13), padded("   Virtual Mutual Impedances"));
  EXPECT_EQ(row(15), padded("   Reflection Coefficients"));
  EXPECT_EQ(row(17), padded("Combining Impedance Matrices"));
  // 2.5 s after every stage heading, the ground stages included in free space.
  EXPECT_EQ(vp.vp.Pauses(), std::vector<long>(6, 46));
  EXPECT_EQ(vp.vp.FreeBytes(), platform::kPoolBytes);
}

TEST_F(Assembly, LargerArrayIsExactlySymmetric) {
  Assemble(testing_support::MakeSpec(14.2, 0.005, 13, 20, {0, 5, 8, 12.5, 18}, {10.8, 10.2, 9.7, 9.6, 9.5}, {3, 3, 3, 3, 3}));
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      EXPECT_EQ(Z(i, j).re, Z(j, i).re);
      EXPECT_EQ(Z(i, j).im, Z(j, i).im);
    }
}

TEST_F(Assembly, SolutionDrivesTheDrivenElement) {
  Assemble(TwoElements(0.005, 13));
  const emf::ZMatrix original = z;
  const emf::Solution s = emf::SolveArray(z, c, screen);
  ASSERT_EQ(s.reference, 2);
  EXPECT_EQ(s.v[0].re, 0);
  EXPECT_EQ(s.v[1].re, 1);
  // Zin is 1 / I at the driven element, and Z I = V.
  const Complex one = emf::ComplexMultiply(s.zin, s.current[1]);
  EXPECT_NEAR(one.re, 1, 1e-14);
  EXPECT_NEAR(one.im, 0, 1e-14);
  for (int i = 0; i < 2; ++i) {
    double re = 0, im = 0;
    for (int j = 0; j < 2; ++j) {
      const Complex p = emf::ComplexMultiply({original.re[i * 2 + j], original.im[i * 2 + j]}, s.current[j]);
      re += p.re;
      im += p.im;
    }
    EXPECT_NEAR(re, s.v[i].re, 1e-14);
    EXPECT_NEAR(im, s.v[i].im, 1e-14);
  }
  EXPECT_EQ(s.refMagnitude, std::hypot(s.current[1].re, s.current[1].im));
  EXPECT_EQ(s.refPhase, emf::CurrentPhase(s.current[1]));
  const Complex p0 = emf::ComplexMultiply(s.current[0], c[0]);
  EXPECT_EQ(s.patternCurrent[0].re, p0.re);
  EXPECT_EQ(s.patternCurrent[0].im, p0.im);
}

TEST_F(Assembly, SingleElementIsDrivenItself) {
  Assemble(testing_support::MakeSpec(14.2, 0, 1, 10, {0}, {10.2}, {2}));
  const Complex z11 = Z(1, 1);
  const emf::Solution s = emf::SolveArray(z, c, screen);
  EXPECT_EQ(s.reference, 1);
  EXPECT_NEAR(s.zin.re, z11.re, 1e-12);
  EXPECT_NEAR(s.zin.im, z11.im, 1e-12);
}

// The programs run with the arithmetic traps on: no legitimate step of the
// model may raise division by zero, overflow or an invalid operation.
TEST_F(Assembly, RunsWithArithmeticTrapsOn) {
  platform::EnableFpTraps();
  session::ShowSelfChecks(32);
  Assemble(TwoElements(0.005, 13));
  const emf::Solution s = emf::SolveArray(z, c, screen);
  platform::DisableFpTraps();
  EXPECT_GT(s.zin.re, 0);
}

// With the arithmetic traps on (the virtual platform): the stage stops
// before the back substitution would divide by the zero pivot.
TEST(Solution, FailedFactorisationIsReportedAndNoCurrentsAreFormed) {
  testing_support::ScopedVirtualPlatform vp;
  vp.vp.Type("x");
  vp.vp.Locate(3, 1);
  emf::ZMatrix z{2, {1, 2, 0, 0}, {0, 0, 0, 0}};
  session::ScreenProgress screen;
  const emf::Solution s = emf::SolveArray(z, {{1, 0}, {1, 0}}, screen);
  EXPECT_FALSE(s.solved);
  EXPECT_TRUE(s.current.empty());
  EXPECT_EQ(vp.vp.RowText(3).substr(0, 16), "Error in FACTOR ");
  EXPECT_EQ(vp.vp.RowText(4).substr(0, 1), " ");
  EXPECT_EQ(vp.vp.RowText(5).substr(0, 13), "Any Key .... ");
  EXPECT_EQ(vp.vp.beeps, 1);
  EXPECT_EQ(vp.vp.keys.size(), 1u);  // the key stays queued
}

TEST(Solution, PhaseRule) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  struct Case {
    Complex i;
    double degrees;
  };
  for (const Case& c : {Case{{1, 1}, 45}, Case{{-1, 1}, 135}, Case{{-1, -1}, 225}, Case{{1, -1}, -45},
                        Case{{0, 0}, 90}, Case{{0, 2}, 90}, Case{{0, -2}, -90}, Case{{-1, 0}, 180}})
    EXPECT_NEAR(emf::CurrentPhase(c.i), c.degrees, 1e-13) << c.i.re << " " << c.i.im;
}

}  // namespace
