// The elevation and azimuth pattern runs: file layout, the maximum rule of
// the elevation run and the 30 dB floor, with synthetic gains; and the exact
// bytes of both files for a small array.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/run_constants.h"
#include "base/fault.h"
#include "platform/fp_traps.h"
#include "patterns/azimuth_run.h"
#include "patterns/elevation_run.h"
#include "tests/golden_small_array.h"
#include "tests/test_support.h"

namespace {

using patterns::PatternInputs;
using testing_support::ScopedWorkDir;

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(bytes.substr(start, p - start));
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

// The gains of a function of one direction (theta, phi), called direction
// by direction in order.
patterns::GainsFunction OneByOne(std::function<double(double, double)> gain) {
  return [gain](const std::vector<patterns::Direction>& d) {
    std::vector<double> g;
    for (const patterns::Direction& x : d) g.push_back(gain(x.first, x.second));
    return g;
  };
}

PatternInputs HeaderOnlyInputs() {
  PatternInputs in;
  in.frequencyMHz = 14.2;
  in.conductivity = 0.005;
  in.dielectricConstant = 13;
  in.height = 15;
  return in;
}

class PatternRunTest : public ::testing::Test {
 protected:
  // The program runs with arithmetic faults trapping; so do these tests.
  void SetUp() override {
    base::ComputeRunConstants();
    platform::EnableFpTraps();
  }
  void TearDown() override { platform::DisableFpTraps(); }
  ScopedWorkDir dir;

  // Zenith angle in whole degrees of a sweep direction.
  static int Zenith(double theta) { return static_cast<int>(std::lround(theta / base::Constants().radPerDeg)); }

  // Elevation run at azimuth 0 with gains given per take-off angle 0..180.
  double Elevation(const std::function<double(int takeOff)>& byTakeOff) {
    return patterns::ElevationPatternRun(HeaderOnlyInputs(), 0, OneByOne([&](double theta, double phi) {
      const bool back = phi > base::Constants().pi;
      const int z = Zenith(theta);
      return byTakeOff(back ? 90 + z : 90 - z);
    }));
  }
  // Gains column of ELEVPATT.DAT by take-off angle.
  static std::vector<double> ElevationGains() {
    std::vector<double> g;
    for (const auto& l : ElevationDataLines()) g.push_back(std::stod(l.substr(18, 8)));
    return g;
  }
  static std::vector<std::string> ElevationDataLines() {
    auto lines = Lines(ScopedWorkDir::Read("ELEVPATT.DAT"));
    return {lines.begin() + 6, lines.end()};
  }
};

TEST_F(PatternRunTest, ElevationFileLayout) {
  Elevation([](int t) { return -0.2 * t; });
  const auto lines = Lines(ScopedWorkDir::Read("ELEVPATT.DAT"));
  ASSERT_EQ(lines.size(), 187u);
  EXPECT_EQ(lines[0], ".65,.7,11,5,1,1,2,1,2,1,1,1,1,ON");
  EXPECT_EQ(lines[1], "Yagi Elevation Pattern at   0.0 deg Azimuth");
  EXPECT_EQ(lines[2], "F=  14.200 Mhz   S=    0.0050 mhos/m   EPSR= 13.00   H=  15.00 m");
  EXPECT_EQ(lines[3], "FRONT HORIZON (0 deg)      Take-Off (deg)      BACK HORIZON (180 deg)");
  EXPECT_EQ(lines[4], "Power Gain (dBi)");
  EXPECT_EQ(lines[5], "Take-Off (deg)    Gain (dBi)    Zero Line");
  EXPECT_EQ(lines[6], "     0.00            0.000         0.0");
  EXPECT_EQ(lines[96], "    90.00          -18.000         0.0");
  for (int t = 0; t <= 180; ++t) {
    const auto& l = lines[6 + t];
    ASSERT_EQ(l.size(), 38u) << l;
    EXPECT_EQ(std::stod(l.substr(3, 6)), t);
    EXPECT_EQ(l.substr(35), "0.0");
  }
  patterns::ElevationPatternRun(HeaderOnlyInputs(), -45.5, OneByOne([](double, double) { return 1.0; }));
  EXPECT_EQ(Lines(ScopedWorkDir::Read("ELEVPATT.DAT"))[1], "Yagi Elevation Pattern at -45.5 deg Azimuth");
}

TEST_F(PatternRunTest, ElevationMaximumRule) {
  struct Case {
    const char* name;
    std::function<double(int)> gain;
    double expected;
  } cases[] = {
      {"zenith maximum", [](int t) { return -std::fabs(90.0 - t); }, 90},
      {"flat pattern: the first of equal maxima", [](int) { return 3.0; }, 90},
      {"front lobe", [](int t) { return -std::fabs(20.0 - t); }, 20},
      {"back lobe above every front gain", [](int t) { return t == 120 ? 5.0 : 0.0; }, 120},
      {"back lobe equal to the front maximum", [](int t) { return t == 120 || t == 30 ? 5.0 : 0.0; }, 30},
      {"nothing above -9999 dB", [](int) { return -10000.0; }, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(Elevation(c.gain), c.expected) << c.name;
}

TEST_F(PatternRunTest, ElevationFloorComesFromTheFrontHalf) {
  // Front span 20 dB: unclipped; the back half is raised to the front minimum.
  Elevation([](int t) { return t <= 90 ? -20.0 * t / 90 : -50.0; });
  auto g = ElevationGains();
  for (int t = 0; t <= 90; ++t) EXPECT_NEAR(g[t], -20.0 * t / 90, 5e-4) << t;
  for (int t = 91; t <= 180; ++t) EXPECT_EQ(g[t], -20.0) << t;

  // Front span 50 dB: everything below max - 30 is written as max - 30,
  // including a back lobe that is stronger than the front.
  Elevation([](int t) { return t <= 90 ? 10 - 50.0 * t / 90 : t == 150 ? 12.0 : -100.0; });
  g = ElevationGains();
  for (int t = 0; t <= 90; ++t) EXPECT_NEAR(g[t], std::max(10 - 50.0 * t / 90, -20.0), 5e-4) << t;
  EXPECT_EQ(ElevationDataLines()[90], "    90.00          -20.000         0.0");
  EXPECT_EQ(g[150], 12.0);
  EXPECT_EQ(g[180], -20.0);
}

// A fault in the middle of a gain loop leaves the older pattern file as it
// was: nothing is written before all the gains are known.
TEST_F(PatternRunTest, FaultInTheGainLoopLeavesTheOlderFile) {
  ScopedWorkDir::Write("ELEVPATT.DAT", "older");
  ScopedWorkDir::Write("AZIMPATT.DAT", "older");
  int calls = 0;
  auto failing = [&calls](double, double) -> double {
    if (++calls == 100) base::RaiseFault(base::Fault::Overflow, "gain");
    return 0;
  };
  EXPECT_THROW(patterns::ElevationPatternRun(HeaderOnlyInputs(), 0, OneByOne(failing)), base::ProgramFault);
  calls = 0;
  EXPECT_THROW(patterns::AzimuthPatternRun(HeaderOnlyInputs(), 10, OneByOne(failing)), base::ProgramFault);
  EXPECT_EQ(ScopedWorkDir::Read("ELEVPATT.DAT"), "older");
  EXPECT_EQ(ScopedWorkDir::Read("AZIMPATT.DAT"), "older");
}

TEST_F(PatternRunTest, AzimuthFileAndFloor) {
  const double rad = base::Constants().radPerDeg;
  auto byAzimuth = [rad](std::function<double(int)> f) {
    return OneByOne([rad, f](double theta, double phi) {
      EXPECT_NEAR(theta, rad * 60, 1e-15);  // take-off 30
      return f(static_cast<int>(std::lround(phi / rad)) - 90);
    });
  };
  // Span 20 dB: unclipped.
  patterns::AzimuthPatternRun(HeaderOnlyInputs(), 30, byAzimuth([](int a) { return -20.0 * a / 180; }));
  auto lines = Lines(ScopedWorkDir::Read("AZIMPATT.DAT"));
  ASSERT_EQ(lines.size(), 187u);
  EXPECT_EQ(lines[0], ".65,.7,8,5,1,1,2,1,2,1,1,1,1,ON");
  EXPECT_EQ(lines[1], "Yagi Azimuth Pattern at  30.0 deg Take-Off");
  EXPECT_EQ(lines[2], "F=  14.200 Mhz   S=    0.0050 mhos/m   EPSR= 13.00   H=  15.00 m");
  EXPECT_EQ(lines[3], "FRONT           Azimuth Angle (degrees)           BACK");
  EXPECT_EQ(lines[4], "Power Gain (dBi)");
  EXPECT_EQ(lines[5], "Azimuth (deg)    Gain (dBi)    Zero Line");
  EXPECT_EQ(lines[6], "     0.0            0.000         0.0");
  EXPECT_EQ(lines[186], "   180.0          -20.000         0.0");
  for (int a = 0; a <= 180; ++a) {
    ASSERT_EQ(lines[6 + a].size(), 37u);
    EXPECT_EQ(std::stod(lines[6 + a].substr(3, 5)), a);
    EXPECT_NEAR(std::stod(lines[6 + a].substr(17, 8)), -20.0 * a / 180, 5e-4);
  }
  // Span 45 dB: clipped at max - 30.
  patterns::AzimuthPatternRun(HeaderOnlyInputs(), 30, byAzimuth([](int a) { return 5 - 45.0 * a / 180; }));
  lines = Lines(ScopedWorkDir::Read("AZIMPATT.DAT"));
  for (int a = 0; a <= 180; ++a)
    EXPECT_NEAR(std::stod(lines[6 + a].substr(17, 8)), std::max(5 - 45.0 * a / 180, -25.0), 5e-4);
  EXPECT_EQ(lines[186], "   180.0          -25.000         0.0");
}

// A null of the array (G = 0) gets the very low gain, which the floor then
// raises: the file holds only finite, clipped values.
TEST_F(PatternRunTest, NullDirectionsAreRaisedToTheFloor) {
  Elevation([](int t) { return t == 45 ? patterns::kNullGainDb : -0.1 * t; });
  const auto g = ElevationGains();
  EXPECT_EQ(g[45], -30.0);  // the floor: the maximum 0 dB less 30
  EXPECT_NEAR(g[44], -4.4, 5e-4);
  EXPECT_NEAR(g[180], -18.0, 5e-4);
}

// A small array over real ground through the real gain routine: the two
// files byte for byte against tests/golden/.  The golden files themselves are
// checked against an independent quad-precision evaluation of the gain model
// (patterns_golden_oracle_test.cpp): a change of the written gains is made by
// replacing them by hand, and that check must still pass.
PatternInputs SmallArray() {
  const golden::SmallArray a;
  PatternInputs in;
  in.frequencyMHz = a.frequencyMHz;
  in.conductivity = a.conductivity;
  in.dielectricConstant = a.dielectricConstant;
  in.height = a.height;
  in.elementCount = a.elementCount;
  in.wavenumber = base::store(base::ext(base::Constants().twoPi) / a.wavelength);
  in.electricalHeight = base::store(base::ext(in.height) * in.wavenumber);
  in.position.assign(a.position, a.position + a.elementCount);
  in.length.assign(a.length, a.length + a.elementCount);
  for (const golden::Current& j : a.patternCurrent) in.patternCurrent.push_back({j.re, j.im});
  in.baseCurrent = {{a.otherBaseCurrent[0].re, a.otherBaseCurrent[0].im},
                    {a.fedCurrent.re, a.fedCurrent.im},
                    {a.otherBaseCurrent[1].re, a.otherBaseCurrent[1].im}};
  in.inputResistance = a.inputResistance;
  in.ground = emf::ComputeGroundIndex(in.dielectricConstant, in.conductivity, in.frequencyMHz);
  return in;
}

TEST_F(PatternRunTest, SmallArrayFilesMatchGolden) {
  const golden::SmallArray a;
  const PatternInputs in = SmallArray();
  ASSERT_TRUE(patterns::PatternDefined(in));
  const double best = patterns::ElevationPatternRun(in, a.elevationAzimuthDeg);
  patterns::AzimuthPatternRun(in, a.azimuthTakeOffDeg);
  EXPECT_EQ(best, 20);  // the first lobe over a ground 0.71 wavelengths down
  const std::string dir = std::string(ARR_SOURCE_DIR) + "/tests/golden/";
  for (const char* name : {"ELEVPATT.DAT", "AZIMPATT.DAT"})
    EXPECT_EQ(ScopedWorkDir::Read(name), ScopedWorkDir::Read(dir + name)) << name;
}

}  // namespace
