// The current report: screen pages on the virtual platform and the bytes of
// IB_AMPL.DAT and IB_PHASE.DAT.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "base/run_constants.h"
#include "base/fault.h"
#include "platform/fp_traps.h"
#include "analysis/current_report.h"
#include "tests/test_support.h"

namespace {

using emf::Complex;
using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

std::string Blanks(int n) { return std::string(n, ' '); }

// A solution as the solution stage leaves it, from given base currents.
emf::Solution MakeSolution(const std::vector<Complex>& currents, Complex zin) {
  emf::Solution s;
  s.reference = currents.size() > 1 ? 2 : 1;
  s.current = currents;
  s.zin = zin;
  const Complex d = currents[s.reference - 1];
  s.refMagnitude = std::sqrt(d.re * d.re + d.im * d.im);
  s.refPhase = emf::CurrentPhase(d);
  return s;
}

Complex Polar(double magnitude, double degrees) {
  const auto c = std::polar(magnitude, degrees * std::acos(-1.0) / 180);
  return {c.real(), c.imag()};
}

class ResultsReportTest : public ::testing::Test {
 protected:
  // The program runs with arithmetic faults trapping; so do these tests.
  void SetUp() override {
    base::ComputeRunConstants();
    platform::EnableFpTraps();
  }
  void TearDown() override { platform::DisableFpTraps(); }
  ScopedWorkDir dir;
  ScopedVirtualPlatform screen;
};

TEST_F(ResultsReportTest, PlotSpecGridRule) {
  const struct {
    int n;
    const char* x;
  } cases[] = {{1, "-1"}, {2, "0"}, {3, "1"}, {22, "20"}, {23, "10"}, {24, "10"}, {90, "43"}};
  for (const auto& c : cases)
    EXPECT_EQ(analysis::CurrentPlotSpec(c.n), std::string(".65,.7,") + c.x + ",5,1,1,0,1,2,1,1,1,1,ON") << c.n;
}

// Three elements: a reflector current whose relative phase is 250 degrees
// (not folded into +-180), the driven element at 100 % and 0 degrees, and a
// director of 0.004 mA.
TEST_F(ResultsReportTest, SmallArrayScreenAndFileBytes) {
  const Complex fed{0.008, -0.006};  // 10 mA at -36.87 degrees
  const double fedPhase = emf::CurrentPhase(fed);
  const auto s = MakeSolution({Polar(0.007, fedPhase + 250), fed, {4e-6, 0}}, {80, 60});
  screen.vp.Type("k");
  analysis::WriteCurrentReport(s, 3);
  ASSERT_EQ(screen.vp.snapshots.size(), 1u);
  EXPECT_TRUE(screen.vp.keys.empty());

  const std::string zin = "Zin =     80.00 +j(     60.00 )  ohms";
  const std::string ampl = ".65,.7,1,5,1,1,0,1,2,1,1,1,1,ON\r\n"
                           "BASE CURRENT AMPLITUDE RELATIVE TO DRIVEN ELEMENT\r\n" +
                           zin + "\r\n" +
                           "Element Number\r\n"
                           "Mag(Ib) as Percent of DE (No. 2) Base Current\r\n"
                           "  Elem. No.   Percent     100 Line\r\n" +
                           Blanks(3) + "  1" + Blanks(9) + " 70.00" + Blanks(7) + "100.0\r\n" +
                           Blanks(3) + "  2" + Blanks(9) + "100.00" + Blanks(7) + "100.0\r\n" +
                           Blanks(3) + "  3" + Blanks(9) + "  0.04" + Blanks(7) + "100.0\r\n";
  const std::string phase = ".65,.7,1,5,1,1,0,1,2,1,1,1,1,ON\r\n"
                            "BASE CURRENT PHASE RELATIVE TO DRIVEN ELEMENT\r\n" +
                            zin + "\r\n" +
                            "Element Number\r\n"
                            "Phase (Ib) in Degrees Relative to DE (No. 2)\r\n"
                            "  Elem. No.   Phase (deg)   Zero Line\r\n" +
                            Blanks(3) + "  1" + Blanks(9) + " 250.00" + Blanks(8) + "0.0 \r\n" +
                            Blanks(3) + "  2" + Blanks(9) + "   0.00" + Blanks(8) + "0.0 \r\n" +
                            Blanks(3) + "  3" + Blanks(9) + "  36.87" + Blanks(8) + "0.0 \r\n";
  EXPECT_EQ(ScopedWorkDir::Read("IB_AMPL.DAT"), ampl);
  EXPECT_EQ(ScopedWorkDir::Read("IB_PHASE.DAT"), phase);

  auto row = [&](int r) { return screen.vp.RowText(r); };
  EXPECT_EQ(row(3), Blanks(13) + "YAGI INPUT IMPEDANCE =     80.00 +j(     60.00 )  ohms" + Blanks(13));
  EXPECT_EQ(row(4), Blanks(80));
  EXPECT_EQ(row(6).substr(29, 36), "----------  BASE CURRENTS  ---------");
  EXPECT_EQ(row(7).substr(0, 65), Blanks(15) + "Elem. No.     Mag (mA)     Phase (deg)     Percent");
  EXPECT_EQ(row(8).substr(0, 65), Blanks(15) + "---------     --------     -----------     -------");
  // Element number in columns 18-20, current 30-35, phase 43-49, percent 59-64.
  EXPECT_EQ(row(9).substr(0, 64), Blanks(17) + "  1" + Blanks(9) + "  7.00" + Blanks(7) + " 250.00" + Blanks(9) + " 70.00");
  EXPECT_EQ(row(10).substr(0, 64), Blanks(17) + "  2" + Blanks(9) + " 10.00" + Blanks(7) + "   0.00" + Blanks(9) + "100.00");
  EXPECT_EQ(row(11).substr(0, 64), Blanks(17) + "  3" + Blanks(9) + "  0.00" + Blanks(7) + "  36.87" + Blanks(9) + "  0.04");
  EXPECT_EQ(row(12), Blanks(80));
  EXPECT_EQ(row(24).substr(0, 12), "Any key ... ");
}

// Both files are complete before the first page waits for its key: a run
// cut off there (the script ends) leaves them whole, not empty or absent.
TEST_F(ResultsReportTest, FilesAreCompleteBeforeTheFirstKey) {
  const auto s = MakeSolution({{0.007, 0.001}, {0.008, -0.006}}, {80, 60});
  screen.vp.Type("k");
  analysis::WriteCurrentReport(s, 2);
  const std::string ampl = ScopedWorkDir::Read("IB_AMPL.DAT"), phase = ScopedWorkDir::Read("IB_PHASE.DAT");
  ScopedWorkDir::Write("IB_AMPL.DAT", "older");
  ScopedWorkDir::Write("IB_PHASE.DAT", "older");
  EXPECT_THROW(analysis::WriteCurrentReport(s, 2), base::ProgramFault);  // no key for the page
  EXPECT_EQ(ScopedWorkDir::Read("IB_AMPL.DAT"), ampl);
  EXPECT_EQ(ScopedWorkDir::Read("IB_PHASE.DAT"), phase);
}

// Sixteen elements: two pages, the second with element 16 alone; the
// files hold 16 data lines.  Element 16 has a relative phase of -135.5.
TEST_F(ResultsReportTest, SixteenElementsMakeTwoPages) {
  std::vector<Complex> currents;
  for (int e = 1; e <= 16; ++e) currents.push_back(Polar(0.001 * e, 60 + (e == 16 ? -135.5 : e == 2 ? 0 : e)));
  const auto s = MakeSolution(currents, {1.5, -2.25});
  screen.vp.Type("ab");
  analysis::WriteCurrentReport(s, 16);
  ASSERT_EQ(screen.vp.snapshots.size(), 2u);

  auto rowOf = [&](int page, int r) { return screen.vp.snapshots[page].substr((r - 1) * 81, 80); };
  for (int r = 9; r <= 23; ++r) EXPECT_EQ(std::stoi(rowOf(0, r).substr(17, 3)), r - 8) << r;
  EXPECT_EQ(rowOf(0, 24).substr(0, 11), "Any key ...");
  EXPECT_EQ(rowOf(1, 3).substr(13, 54), "YAGI INPUT IMPEDANCE =      1.50 +j(     -2.25 )  ohms");
  EXPECT_EQ(rowOf(1, 9).substr(0, 64),
            Blanks(17) + " 16" + Blanks(9) + " 16.00" + Blanks(7) + "-135.50" + Blanks(9) + "800.00");
  EXPECT_EQ(rowOf(1, 10), Blanks(80));
  EXPECT_EQ(rowOf(1, 24).substr(0, 11), "Any key ...");

  for (const char* name : {"IB_AMPL.DAT", "IB_PHASE.DAT"}) {
    const std::string bytes = ScopedWorkDir::Read(name);
    int lines = 0;
    for (std::size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 6 + 16) << name;
    EXPECT_EQ(bytes.substr(0, 32), ".65,.7,14,5,1,1,0,1,2,1,1,1,1,ON");
  }
  EXPECT_NE(ScopedWorkDir::Read("IB_PHASE.DAT").find(Blanks(3) + " 16" + Blanks(9) + "-135.50" + Blanks(8) + "0.0 \r\n"),
            std::string::npos);
}

// Figures too large for their fields are written in full after "%", and the
// rest of the line moves right.
TEST_F(ResultsReportTest, OverflowingFieldsUsePercentForm) {
  const auto s = MakeSolution({{1.5, 0}, {0.001, 0}}, {1000000, -0.5});
  screen.vp.Type("k");
  analysis::WriteCurrentReport(s, 2);
  const std::string ampl = ScopedWorkDir::Read("IB_AMPL.DAT");
  EXPECT_NE(ampl.find("\r\nZin = %1000000.00 +j(     -0.50 )  ohms\r\n"), std::string::npos);
  EXPECT_NE(ampl.find("\r\n" + Blanks(3) + "  1" + Blanks(9) + "%150000.00" + Blanks(7) + "100.0\r\n"), std::string::npos);
  EXPECT_EQ(screen.vp.RowText(9).substr(0, 70),
            Blanks(17) + "  1" + Blanks(9) + "%1500.00" + Blanks(7) + "   0.00" + Blanks(9) + "%150000.00");
}

}  // namespace
