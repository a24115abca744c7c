// Ground reflection, element factor and far-field gain.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "platform/fp_traps.h"
#include "patterns/far_field.h"

namespace {

using emf::Complex;
using base::c32;
using base::ext;
using base::store;
using patterns::PatternInputs;

class FarFieldTest : public ::testing::Test {
 protected:
  // The program runs with arithmetic faults trapping; so do these tests.
  void SetUp() override {
    base::ComputeRunConstants();
    platform::EnableFpTraps();
  }
  void TearDown() override { platform::DisableFpTraps(); }
};

// The reference reflection case: eps_r 4, sigma 0.001 (as a 32-bit value),
// 10 MHz, 40 degrees of incidence.  The tolerances are those of the start-up
// check; the references are the values for sigma = 0.001 exactly.
TEST_F(FarFieldTest, ReflectionMatchesTheReferenceGround) {
  const auto ground = emf::ComputeGroundIndex(4, c32(0.001f), 10);
  const ext quarter = std::atan(1.0L);
  const double theta = store(quarter * 40 / 45);
  const auto r = emf::ReflectionCoefficients(theta, ground);
  EXPECT_LE(std::fabs(std::sqrt(ext(r.rhMag2)) - 0.4611544151544087L), c32(4e-9f));
  EXPECT_LE(std::fabs(45 * ext(r.rhPhase) / quarter - 168.3353477096642L), c32(4e-7f));
  EXPECT_LE(std::fabs(std::sqrt(ext(r.rvMag2)) - 0.2703065394127657L), c32(3e-9f));
  EXPECT_LE(std::fabs(45 * ext(r.rvPhase) / quarter - -19.2856248180899), c32(7e-7f));
  // Rh lies in the left half plane: the phase took the +pi branch.
  EXPECT_LT(r.rh.re, 0);
  EXPECT_GT(r.rv.re, 0);
}

TEST_F(FarFieldTest, FreeSpaceAndNearUnitIndexReflectNothing) {
  // n = 1 exactly, and a ground with n != 1 but |n| = 1 (eps 0.6, loss 0.8).
  for (auto g : {emf::ComputeGroundIndex(1, 0, 14), emf::ComputeGroundIndex(0.6, 0.8 * 14 / 18000, 14)}) {
    const auto r = emf::ReflectionCoefficients(0.3, g);
    EXPECT_EQ(r.rh.re, 0);
    EXPECT_EQ(r.rh.im, 0);
    EXPECT_EQ(r.rv.re, 0);
    EXPECT_EQ(r.rv.im, 0);
    EXPECT_EQ(r.rhMag2, 0);
    EXPECT_EQ(r.rvMag2, 0);
    EXPECT_EQ(r.rhPhase, 0);
    EXPECT_EQ(r.rvPhase, 0);
  }
}

TEST_F(FarFieldTest, GrazingIncidenceReflectsAlmostTotallyWithPhaseReversal) {
  const auto g = emf::ComputeGroundIndex(13, 0.005, 14.2);
  const double theta = store(ext(base::Constants().radPerDeg) * 90);
  const auto r = emf::ReflectionCoefficients(theta, g);
  EXPECT_NEAR(r.rh.re, -1, 1e-6);
  EXPECT_NEAR(r.rv.re, -1, 1e-6);
  EXPECT_TRUE(std::isfinite(r.rhPhase) && std::isfinite(r.rvPhase));
}

// The element factor as the pattern loop calls it, w formed from u.
double Factor(double kh, double u) {
  return patterns::ElementFactor(kh, std::cos(base::ext(kh)), u, base::store(1 - base::ext(u) * u));
}

TEST_F(FarFieldTest, ElementFactorRows) {
  const double halfPi = base::Constants().halfPi;
  struct Case {
    double kh, u, expected;
  } cases[] = {
      {1.2, 0.3, (std::cos(1.2 * 0.3) - std::cos(1.2)) / (1 - 0.09)},
      {1.2, 1.0, 1.2 * std::sin(1.2) / 2},   // along the wire: the limit row
      {1.2, -1.0, 1.2 * std::sin(1.2) / 2},
      // A half-wave element: the same general expression, finite at u = 0.
      {halfPi, 0.5, std::cos(halfPi / 2) / 0.75},  // 0.9428, not -0.55
      {halfPi, 0.0, 1.0},
      {halfPi, 1.0, halfPi / 2},
  };
  for (const auto& c : cases) EXPECT_NEAR(Factor(c.kh, c.u), c.expected, 1e-14) << c.kh << " " << c.u;
  // The limit row is the limit of the quotient.
  EXPECT_NEAR(Factor(1.2, 1 - 1e-7), Factor(1.2, 1.0), 1e-6);
}

// A two-element array for a 2 m wavelength over a real ground; a driven
// element of 1 m has kh = (1 * pi) / 2, exactly the stored pi/2.
PatternInputs HalfWaveArray(double drivenLength) {
  PatternInputs in;
  in.elementCount = 2;
  in.wavenumber = base::Constants().pi;
  in.height = 1.6;
  in.electricalHeight = in.height * in.wavenumber;
  in.position = {0, 0.4};
  in.length = {1.06, drivenLength};
  in.patternCurrent = {{0.004, -0.007}, {0.011, 0.002}};
  in.baseCurrent = {{0.004, -0.007}, {0.011, 0.002}};
  in.inputResistance = 40;
  in.ground = emf::ComputeGroundIndex(13, 0.005, 149.9);
  return in;
}

TEST_F(FarFieldTest, HalfWaveElementHasTheSamePatternAsOneAHairLonger) {
  const auto exact = HalfWaveArray(1.0);
  ASSERT_EQ(store(ext(exact.length[1]) * exact.wavenumber / 2), base::Constants().halfPi);
  const auto longer = HalfWaveArray(1.0 + 1e-12);
  const double rad = base::Constants().radPerDeg;
  for (int zenith = 0; zenith <= 90; zenith += 5)
    for (int az : {0, 30, 90, 180}) {
      const double theta = rad * zenith, phi = rad * az + base::Constants().halfPi;
      const double a = patterns::FarFieldGain(exact, theta, phi), b = patterns::FarFieldGain(longer, theta, phi);
      ASSERT_TRUE(std::isfinite(a)) << zenith << " " << az;
      EXPECT_NEAR(a, b, 1e-6) << zenith << " " << az;
    }
}

TEST_F(FarFieldTest, FreeSpaceGainFollowsTheClosedForm) {
  // One element in free space: G = 120 |J F|^2 (sin^2 phi + cos^2 theta cos^2 phi) / (Rin |I|^2 / 2).
  PatternInputs in;
  in.elementCount = 1;
  in.wavenumber = 2 * base::Constants().pi;
  in.position = {0};
  in.length = {0.48};
  in.patternCurrent = {{0.01, 0.003}};
  in.baseCurrent = {{0.009, 0.002}};
  in.inputResistance = 70;
  in.ground = emf::ComputeGroundIndex(1, 0, 300);
  const double theta = 0.7, phi = 2.1;
  const double u = std::cos(phi) * std::sin(theta);
  const double kh = 0.48 * in.wavenumber / 2;
  const double f = (std::cos(kh * u) - std::cos(kh)) / (1 - u * u);
  const double s2 = (0.01 * 0.01 + 0.003 * 0.003) * f * f;
  const double p = std::sin(phi) * std::sin(phi) + std::cos(theta) * std::cos(theta) * std::cos(phi) * std::cos(phi);
  const double g = 120 * s2 * p / (70 * (0.009 * 0.009 + 0.002 * 0.002) / 2);
  EXPECT_NEAR(patterns::FarFieldGain(in, theta, phi), 10 * std::log10(g), 1e-12);
}

// Where the gain formula has no value: a null (G = 0) gets the very low
// finite gain; an array without positive input power has no pattern.
TEST_F(FarFieldTest, UndefinedGainIsFiniteAndUndefinedPatternIsReported) {
  PatternInputs in = HalfWaveArray(0.98);
  EXPECT_TRUE(patterns::PatternDefined(in));
  PatternInputs dead = in;
  dead.patternCurrent = {{0, 0}, {0, 0}};
  EXPECT_EQ(patterns::FarFieldGain(dead, 0.4, 1.0), patterns::kNullGainDb);

  PatternInputs negative = in;
  negative.inputResistance = -3;
  PatternInputs zero = in;
  zero.inputResistance = 0;
  PatternInputs noDrive = in;
  noDrive.baseCurrent[1] = {0, 0};
  for (const auto* p : {&negative, &zero, &noDrive}) {
    EXPECT_FALSE(patterns::PatternDefined(*p));
    EXPECT_EQ(patterns::FarFieldGain(*p, 0.4, 1.0), patterns::kNullGainDb);
  }
  // The fed element of a one-element array is element 1.
  PatternInputs single = in;
  single.elementCount = 1;
  single.baseCurrent = {{0.01, 0}};
  EXPECT_TRUE(patterns::PatternDefined(single));
}

// ---- Last-bit fidelity, against direct evaluations of the formulas ----

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// One element at the origin over free space: no reflection, the path phase
// is 1, so the gain is 120 |F J|^2 (sin^2 phi + cos^2 theta cos^2 phi) over
// the input power Rin |I|^2 / 2, a term of the same extended formula (only
// |I|^2 is stored).  Evaluated here step by step; the bits must agree.
TEST_F(FarFieldTest, GainKeepsTheInputPowerInExtendedPrecision) {
  PatternInputs in;
  in.elementCount = 1;
  in.wavenumber = 3.0578;
  in.position = {0};
  in.length = {0.9731};
  in.patternCurrent = {{0.0123456789, -0.00456789}};
  in.baseCurrent = {{0.0112233, -0.0044556677}};
  in.inputResistance = 73.1234567;
  in.ground = emf::ComputeGroundIndex(1, 0, 146);
  ASSERT_TRUE(patterns::PatternDefined(in));

  const ext i2 = store(ext(in.baseCurrent[0].re) * in.baseCurrent[0].re +
                       ext(in.baseCurrent[0].im) * in.baseCurrent[0].im);
  const double storedPower = store(in.inputResistance * i2 / 2);
  int checked = 0, storedPowerDiffers = 0;
  for (int zenith = 0; zenith <= 90; zenith += 3) {
    for (int azimuth = 0; azimuth <= 180; azimuth += 15) {
      const double theta = store(ext(base::Constants().radPerDeg) * zenith);
      const double phi = store(ext(base::Constants().radPerDeg) * azimuth + base::Constants().halfPi);
      const ext st = std::sin(ext(theta)), ct = std::cos(ext(theta));
      const ext sp = std::sin(ext(phi)), cp = std::cos(ext(phi));
      const double u = store(cp * st);
      const double w = store(1 - ext(u) * u);
      if (w == 0) continue;  // the axis limit is another row
      const double kh = store(ext(in.length[0]) * in.wavenumber / 2);
      const double f = store((std::cos(ext(kh) * u) - std::cos(ext(kh))) / w);
      const double sRe = store(ext(f) * in.patternCurrent[0].re);
      const double sIm = store(ext(f) * in.patternCurrent[0].im);
      const double s2 = store(ext(sRe) * sRe + ext(sIm) * sIm);
      const double pTheta = store(ct * ct * cp * cp);
      const double pPhi = store(sp * sp);
      const ext powerSum = 120 * ext(s2) * (ext(pPhi) + pTheta);
      const double g = store(powerSum / (ext(in.inputResistance) * i2 / 2));
      const double expected = store(10 * std::log10(ext(g)));
      const double gain = patterns::FarFieldGain(in, theta, phi);
      EXPECT_EQ(Bits(gain), Bits(expected)) << zenith << " " << azimuth << ": " << gain << " " << expected;
      ++checked;
      if (store(10 * std::log10(ext(store(powerSum / storedPower)))) != expected) ++storedPowerDiffers;
    }
  }
  EXPECT_GT(checked, 300);
  EXPECT_GT(storedPowerDiffers, 0);  // the directions tell the two evaluations apart
}

}  // namespace
