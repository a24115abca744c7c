// The pattern figures of a two-element array against a direct evaluation:
// the gain written out in closed form (free space) or FarFieldGain itself
// (over ground), scanned densely at 0.001 degree, with the definitions of
// the figures applied to the scan.
#include "patterns/pattern_figures.h"

#include <gtest/gtest.h>

#include "emf/ground.h"

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

using patterns::PatternInputs;

constexpr double kPi = 3.14159265358979323846;

// Reflector and driven element, 0.2 wavelength apart, one wavelength = 1 m.
PatternInputs TwoElements(double dielectricConstant, double conductivity, double height) {
  PatternInputs in;
  in.elementCount = 2;
  in.frequencyMHz = 299.8;
  in.wavenumber = 2 * kPi;
  in.height = height;
  in.electricalHeight = height * 2 * kPi;
  in.position = {0, 0.2};
  in.length = {0.49, 0.47};
  in.patternCurrent = {{0.6 * std::cos(2.8), 0.6 * std::sin(2.8)}, {1, 0}};
  in.baseCurrent = in.patternCurrent;
  in.inputResistance = 40;
  in.conductivity = conductivity;
  in.dielectricConstant = dielectricConstant;
  in.ground = emf::ComputeGroundIndex(dielectricConstant, conductivity, in.frequencyMHz);
  return in;
}

// Free-space gain of the two elements, written out: the array sum of the
// element factors (cos(kh u) - cos kh) / (1 - u^2), u the cosine to the wire
// axis x, times the sine squared of the angle to the wire, over the input power.
double DirectFreeSpaceGain(const PatternInputs& in, double elevationDeg, double azimuthDeg) {
  const double th = (90 - elevationDeg) * kPi / 180, ph = (90 + azimuthDeg) * kPi / 180;
  const double u = std::cos(ph) * std::sin(th);
  if (1 - u * u < 1e-12) return -999;  // along the wires: no radiation
  std::complex<double> sum = 0;
  for (int m = 0; m < 2; ++m) {
    const double kh = in.wavenumber * in.length[m] / 2;
    const double f = (std::cos(kh * u) - std::cos(kh)) / (1 - u * u);
    const std::complex<double> i(in.patternCurrent[m].re, in.patternCurrent[m].im);
    sum += f * i * std::polar(1.0, in.wavenumber * in.position[m] * std::sin(th) * std::sin(ph));
  }
  const double power = in.inputResistance * std::norm(std::complex<double>(in.baseCurrent[1].re, in.baseCurrent[1].im)) / 2;
  return 10 * std::log10(120 * std::norm(sum) * (1 - u * u) / power);
}

struct Scan {
  double angle, gain;
};

Scan DenseMax(const std::function<double(double)>& g, double lo, double hi) {
  Scan best{lo, g(lo)};
  for (int i = 1; lo + i * 0.001 <= hi + 1e-9; ++i) {
    const double a = lo + i * 0.001, v = g(a);
    if (v > best.gain) best = {a, v};
  }
  return best;
}

// The first angle from `from` in the direction of `dir` where g falls below level.
double DenseEdge(const std::function<double(double)>& g, double from, double dir, double level) {
  for (int i = 1; i < 200000; ++i)
    if (g(from + dir * i * 0.001) < level) return from + dir * (i - 0.5) * 0.001;
  return std::numeric_limits<double>::quiet_NaN();
}

// The figures of the array (with `at`, the azimuth figures at that take-off
// angle) against the scans.
void ExpectFigures(const PatternInputs& in, const std::function<double(double, double)>& gain, bool freeSpace,
                   std::optional<double> at = std::nullopt) {
  const auto gains = [&in](const std::vector<patterns::Direction>& d) { return patterns::DirectionGains(in, d); };
  const patterns::PatternFigures f =
      at ? patterns::ComputePatternFigures(gains, freeSpace, *at) : patterns::ComputePatternFigures(in);
  const Scan peak = freeSpace ? Scan{0, gain(0, 0)} : DenseMax([&](double e) { return gain(e, 0); }, 0, 90);
  EXPECT_NEAR(f.takeoffDeg, peak.angle, 0.0051);
  EXPECT_NEAR(f.maxGainDbi, peak.gain, 1e-4);
  EXPECT_DOUBLE_EQ(f.maxGainDbd, f.maxGainDbi - 2.15);
  const double a = at ? *at : f.takeoffDeg;
  EXPECT_EQ(f.figuresTakeoffDeg, a);
  EXPECT_NEAR(f.frontToBackDb, gain(a, 0) - gain(a, 180), 1e-9);
  const Scan rear = DenseMax([&](double az) { return gain(a, az); }, 90, 270);
  EXPECT_NEAR(f.frontToRearDb, gain(a, 0) - rear.gain, 1e-6);
  EXPECT_GE(f.frontToBackDb, f.frontToRearDb);

  // The azimuth beamwidth 3 dB below the forward gain of its cut.
  auto around = [&](double az) { return gain(a, az); };
  const double width = DenseEdge(around, 0, 1, gain(a, 0) - 3) - DenseEdge(around, 0, -1, gain(a, 0) - 3);
  ASSERT_TRUE(f.beamwidthAzimuthDeg.has_value());
  EXPECT_NEAR(*f.beamwidthAzimuthDeg, width, 0.011);
  const double level = f.maxGainDbi - 3;
  const double t = f.takeoffDeg;
  auto up = [&](double e) { return gain(e, 0); };
  const double upper = DenseEdge(up, t, 1, level);
  const double elevation = freeSpace ? 2 * upper : upper - DenseEdge(up, t, -1, level);
  ASSERT_TRUE(f.beamwidthElevationDeg.has_value());
  EXPECT_NEAR(*f.beamwidthElevationDeg, elevation, freeSpace ? 0.021 : 0.011);
}

}  // namespace

TEST(PatternFigures, TwoElementsInFreeSpaceAgainstTheClosedForm) {
  const PatternInputs in = TwoElements(1, 0, 10);
  ASSERT_TRUE(emf::IsFreeSpace(in.ground));
  // The routine's gain agrees with the closed form.
  for (double e : {0.0, 30.0, 75.0})
    for (double a : {0.0, 40.0, 180.0}) EXPECT_NEAR(patterns::GainAt(in, e, a), DirectFreeSpaceGain(in, e, a), 1e-9);
  ExpectFigures(in, [&](double e, double a) { return DirectFreeSpaceGain(in, e, a); }, true);
  EXPECT_EQ(patterns::ComputePatternFigures(in).takeoffDeg, 0);
}

TEST(PatternFigures, TwoElementsOverGroundAgainstADenseScan) {
  const PatternInputs in = TwoElements(13, 0.005, 0.7);
  ASSERT_FALSE(emf::IsFreeSpace(in.ground));
  const patterns::PatternFigures f = patterns::ComputePatternFigures(in);
  EXPECT_GT(f.takeoffDeg, 5);
  EXPECT_LT(f.takeoffDeg, 40);
  ExpectFigures(in, [&](double e, double a) { return patterns::GainAt(in, e, a); }, false);
}

TEST(PatternFigures, AzimuthFiguresAtAGivenTakeoffAngle) {
  // Well away from the maximum, where the azimuth cut differs from that of
  // the maximum: the ratios and the width are those of the asked cut.
  const PatternInputs ground = TwoElements(13, 0.005, 0.7);
  ExpectFigures(ground, [&](double e, double a) { return patterns::GainAt(ground, e, a); }, false, 35.0);
  ExpectFigures(ground, [&](double e, double a) { return patterns::GainAt(ground, e, a); }, false, 3.0);
  const PatternInputs free = TwoElements(1, 0, 10);
  ExpectFigures(free, [&](double e, double a) { return DirectFreeSpaceGain(free, e, a); }, true, 20.0);
  // At the take-off angle of the maximum they are the figures of the maximum.
  const auto gains = [&ground](const std::vector<patterns::Direction>& d) { return patterns::DirectionGains(ground, d); };
  const patterns::PatternFigures f = patterns::ComputePatternFigures(ground);
  const patterns::PatternFigures g = patterns::ComputePatternFigures(gains, false, f.takeoffDeg);
  EXPECT_EQ(g.frontToBackDb, f.frontToBackDb);
  EXPECT_EQ(g.frontToRearDb, f.frontToRearDb);
  EXPECT_EQ(g.beamwidthAzimuthDeg, f.beamwidthAzimuthDeg);
}

TEST(PatternFigures, TheRatioFiguresAreThoseOfTheFullFiguresWithoutTheEdges) {
  // The optimiser ranks by these: they must be the report's, to the bit.
  for (const PatternInputs& in : {TwoElements(1, 0, 10), TwoElements(13, 0.005, 0.7)}) {
    const bool freeSpace = emf::IsFreeSpace(in.ground);
    const auto gains = [&in](const std::vector<patterns::Direction>& d) { return patterns::DirectionGains(in, d); };
    const patterns::PatternFigures full = patterns::ComputePatternFigures(gains, freeSpace);
    const patterns::PatternFigures r = patterns::ComputeRatioFigures(gains, freeSpace);
    EXPECT_EQ(r.maxGainDbi, full.maxGainDbi);
    EXPECT_EQ(r.maxGainDbd, full.maxGainDbd);
    EXPECT_EQ(r.takeoffDeg, full.takeoffDeg);
    EXPECT_EQ(r.figuresTakeoffDeg, full.figuresTakeoffDeg);
    EXPECT_EQ(r.frontToBackDb, full.frontToBackDb);
    EXPECT_EQ(r.frontToRearDb, full.frontToRearDb);
    EXPECT_EQ(r.rearAzimuthDeg, full.rearAzimuthDeg);
    ASSERT_TRUE(full.beamwidthAzimuthDeg && full.beamwidthElevationDeg);
    EXPECT_FALSE(r.beamwidthAzimuthDeg || r.beamwidthElevationDeg || r.azimuthEdgeLeftDeg || r.azimuthEdgeRightDeg ||
                 r.elevationEdgeLowerDeg || r.elevationEdgeUpperDeg);
  }
}

TEST(PatternFigures, StandingWaveRatio) {
  struct Case {
    double r, x, z0, swr;
  } cases[] = {
      {50, 0, 50, 1},
      {100, 0, 50, 2},
      {25, 0, 50, 2},
      {50, 50, 50, (1 + std::sqrt(0.2)) / (1 - std::sqrt(0.2))},
      {300, 0, 75, 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(patterns::StandingWaveRatio({c.r, c.x}, c.z0), c.swr, 1e-12) << c.r;
  EXPECT_TRUE(std::isinf(patterns::StandingWaveRatio({0, 10}, 50)));
  EXPECT_TRUE(std::isinf(patterns::StandingWaveRatio({-5, 0}, 50)));
}
