// The start-up self-checks: the seventeen reference results of the numerical
// routines, the check screen, and the ways the checks end the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/screen_progress.h"
#include "analysis/array_file.h"
#include "platform/text_file.h"
#include "base/numeric.h"
#include "emf/dipole.h"
#include "emf/gauss.h"
#include "emf/ground.h"
#include "emf/mutual.h"
#include "emf/self_checks.h"
#include "base/fault.h"
#include "test_support.h"

namespace {

using base::c32;
using base::ext;
using base::store;

// One line of the check table. Both values are held as ext so that the comparison adds no rounding
// of its own; the tolerance is a float and is widened through c32 where it is used.
struct Row {
  const char* name;
  ext computed;
  ext reference;
  float tolerance;
};

// Every row of the check table, computed through the public routines.  The
// tolerances are so tight that a changed store point, a changed evaluation
// order or a different quadrature table fails at least one of them.
TEST(SelfCheckValues, AllSeventeenRowsMatchTheirReferences) {
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;
  emf::ProgressLog quiet;

  double sum = 0;
  {
    const emf::GaussTable t(32);
    // Each weight and abscissa are added to each other first, in ext, and the total passes through
    // store once per pair. Regrouping the terms or keeping the total in ext can move the last
    // digits, which the 1e-14 tolerance of this row is meant to notice.
    for (int i = 0; i < t.count; ++i) sum = store((ext(t.weight[i]) + t.abscissa[i]) + sum);
  }
  const emf::Complex m1 = emf::MUTUAL(32, 1, 0.5, 0.5, 0, quiet);
  const emf::Complex m2 = emf::MUTUAL(32, 2.25, 2, 1, 2.5, quiet);
  emf::DipoleSamples samples;
  const emf::DipoleResult d1 = emf::DIPOLE(3, c32(0.005f), 0.5, samples, quiet);
  const emf::DipoleResult d2 = emf::DIPOLE(3, c32(0.01f), 1, samples, quiet);
  // atan(1) is pi/4, the angle of 45 degrees, so (quarter * 40) / 45 is 40 degrees in radians,
  // about 0.698. The phase rows below go the other way with (45 * phase) / quarter: pi/2 comes out
  // as 90.
  const ext quarter = std::atan(1.0L);
  const emf::ReflectionResult r =
      emf::ReflectionCoefficients(store((quarter * 40) / 45), emf::ComputeGroundIndex(4, c32(0.001f), 10));

  // The reflection results come as squared magnitudes and radians, so these rows take the root and
  // convert to degrees before comparing. Their tolerances, 3e-9 to 7e-7, are far wider than those
  // of the impedance rows.
  const Row rows[] = {
      {"quadrature sum", sum, 11.09784519016549L, 1e-14f},
      {"mutual 1 R", m1.re, 73.12960179171671L, 1e-15f},
      {"mutual 1 X", m1.im, 42.54454728397883L, 1e-15f},
      {"mutual 2 R", m2.re, 62.30089761205805L, 1e-14f},
      {"mutual 2 X", m2.im, 41.61825466303851L, 1e-14f},
      {"dipole 1 Re Z", d1.inputImpedance.re, 90.20715838061729L, 1e-14f},
      {"dipole 1 Im Z", d1.inputImpedance.im, 38.28957848231758L, 1e-15f},
      {"dipole 1 Re Y", d1.inputAdmittance.re, 9.393229486376674L, 1e-15f},
      {"dipole 1 Im Y", d1.inputAdmittance.im, -3.987076015669281L, 1e-15f},
      {"dipole 2 Re Z", d2.inputImpedance.re, 237.2668960914032L, 1e-13f},
      {"dipole 2 Im Z", d2.inputImpedance.im, -393.5537354302499L, 1e-14f},
      {"dipole 2 Re Y", d2.inputAdmittance.re, 1.123528545735553L, 1e-16f},
      {"dipole 2 Im Y", d2.inputAdmittance.im, 1.863592702230171L, 1e-16f},
      {"reflection |Rh|", std::sqrt(ext(r.rhMag2)), 0.4611544151544087L, 4e-9f},
      {"reflection Rh phase", (45 * ext(r.rhPhase)) / quarter, 168.3353477096642L, 4e-7f},
      {"reflection |Rv|", std::sqrt(ext(r.rvMag2)), 0.2703065394127657L, 3e-9f},
      {"reflection Rv phase", (45 * ext(r.rvPhase)) / quarter, ext(-19.2856248180899), 7e-7f},
  };
  for (const Row& row : rows) {
    const ext diff = std::fabs(row.computed - row.reference);
    // Doubles near 73 lie about 1.4e-14 apart, so a tolerance of 1e-15 there leaves a double no
    // room to move by even one step. A NaN fails too, since it compares false. EXPECT lets the
    // loop go on, so one run reports every row that is off, in hexadecimal for the exact bits.
    EXPECT_LE(diff, ext(c32(row.tolerance)))
        << row.name << ": computed " << std::hexfloat << double(row.computed) << std::defaultfloat
        << " = " << std::setprecision(17) << double(row.computed) << ", off by " << double(diff);
  }
}

// Runs the checks on a virtual screen in a scratch work directory. The reference to the screen is
// bound to a member of vp and so must stay declared after it.
class SelfCheckScreen : public ::testing::Test {
 protected:
  testing_support::ScopedWorkDir dir;
  testing_support::ScopedVirtualPlatform vp;
  platform::VirtualPlatform& screen = vp.vp;

  std::string Row(int row) { return screen.RowText(row); }
  // Builds the full-width row that text printed from a 1-based column leaves: column 20 puts 19
  // blanks in front, and the rest is filled up to kCols.
  static std::string Padded(std::string text, int column = 1) {
    text.insert(0, std::string(column - 1, ' '));
    text.resize(platform::kCols, ' ');
    return text;
  }
  // Run the checks and expect them to end the program.
  // The message the end gives.
  std::string RunExpectingEnd() {
    try {
      session::ShowSelfChecks(32);
      // ADD_FAILURE and not FAIL, because FAIL returns without a value and this function returns a
      // string. After a recorded failure the caller gets an empty message.
      ADD_FAILURE() << "the checks returned";
    } catch (const base::ProgramEnd& e) {
      EXPECT_EQ(e.status, 1);
      return e.message;
    }
    return {};
  }
  // Rewrite the table with the pairs in descending order of the nodes: the
  // checksum still holds, the impedance routines no longer reproduce their
  // references to the last bit.
  static void WriteDescendingTable() {
    base::TextFile f = platform::OpenTextFile("GAUSS32.DAT");
    std::vector<std::string> lines;
    for (int i = 0; i < 16; ++i) {
      // %.16e writes 17 significant digits, enough for a double to read back unchanged, so only
      // the order of the pairs differs. Inserting at the front reverses them, and the file is
      // written over only after all 16 have been read.
      char buf[80];
      const double x = base::NextNumber(f), w = base::NextNumber(f);
      std::snprintf(buf, sizeof buf, "%.16e, %.16e\r\n", x, w);
      lines.insert(lines.begin(), buf);
    }
    std::string all;
    for (const auto& l : lines) all += l;
    testing_support::ScopedWorkDir::Write("GAUSS32.DAT", all);
  }
};

TEST_F(SelfCheckScreen, PassingChecksLeaveTheirHeadingsAndPauses) {
  session::ShowSelfChecks(32);
  EXPECT_EQ(Row(1), Padded("Initializing ...  Please wait."));
  EXPECT_EQ(Row(2).substr(0, 12), "Free Memory ");
  EXPECT_EQ(Row(7), Padded("Checking Quadrature Data ..."));
  EXPECT_EQ(Row(9), Padded("Checking Mutual Impedance Subroutine: Pass 1 ..."));
  EXPECT_EQ(Row(11), Padded("Checking Mutual Impedance Subroutine: Pass 2 ..."));
  EXPECT_EQ(Row(13), Padded("Checking Dipole Subroutine: Pass 1 ..."));
  EXPECT_EQ(Row(15), Padded("Checking Dipole Subroutine: Pass 2 ..."));
  EXPECT_EQ(Row(17), Padded("Checking Reflection Coefficient Subroutine ..."));
  for (int row : {4, 5, 6, 8, 10, 12, 14, 16, 18})
    EXPECT_EQ(Row(row), Padded("")) << "row " << row;
  // One pause for each of the six headings, the last one longer.
  EXPECT_EQ(screen.Pauses(), (std::vector<long>{27, 27, 27, 27, 27, 46}));
  EXPECT_EQ(screen.beeps, 0);
  EXPECT_EQ(screen.FreeBytes(), platform::kPoolBytes);  // everything released
}

TEST_F(SelfCheckScreen, DamagedTableEndsTheProgramAtTheQuadratureCheck) {
  std::string table = testing_support::ScopedWorkDir::Read("GAUSS32.DAT");
  const auto at = table.find("9.6540088514727798e-02");
  // Without a match, replace would throw instead of giving a clear failure.
  ASSERT_NE(at, std::string::npos);
  // The new digits take the same 22 characters, so the table keeps its layout and the checksum
  // alone has to notice the change.
  table.replace(at, 22, "9.6540088514737798e-02");  // the first weight off by 1e-14
  testing_support::ScopedWorkDir::Write("GAUSS32.DAT", table);
  EXPECT_EQ(RunExpectingEnd(), "WARNING!  Error in GAUSS Routine. Execution terminated.");
  EXPECT_EQ(Row(10), Padded("WARNING!  Error in GAUSS Routine.", 20));
  EXPECT_EQ(Row(11), Padded("          Execution terminated.", 20));
  EXPECT_EQ(Row(7), Padded(""));  // the screen was cleared
  EXPECT_EQ(screen.beeps, 1);
  // A single pause shows that the checks stopped before the second heading.
  EXPECT_EQ(screen.Pauses(), (std::vector<long>{27}));
  EXPECT_EQ(screen.Row(), 12);  // the last line ended
}

TEST_F(SelfCheckScreen, ReorderedTableFailsTheMutualCheckWithoutEndingTheLastLine) {
  WriteDescendingTable();
  RunExpectingEnd();
  EXPECT_EQ(Row(10), Padded("WARNING!  Error in MUTUAL IMPEDANCE Routine.", 18));
  EXPECT_EQ(Row(11), Padded("          Execution terminated.", 18));
  EXPECT_EQ(screen.Row(), 11);
  // The last line has 10 blanks and 21 letters and marks, 31 in all. Printed from column 18 with
  // no line end, it leaves the cursor at column 49 of row 11, whereas the quadrature warning moves
  // on to row 12.
  EXPECT_EQ(screen.Column(), 18 + 31);
  EXPECT_EQ(screen.beeps, 1);
}

TEST_F(SelfCheckScreen, TableShortOfItsLastPairIsAFileFaultBeforeTheFirstHeading) {
  std::string table = testing_support::ScopedWorkDir::Read("GAUSS32.DAT");
  // Cuts from the last node to the end of the file, which leaves 15 whole pairs. The read then
  // runs out of numbers and raises a ProgramFault, not the ProgramEnd of a failed check.
  table.erase(table.rfind("9.9726"));
  testing_support::ScopedWorkDir::Write("GAUSS32.DAT", table);
  try {
    session::ShowSelfChecks(32);
    FAIL() << "the checks returned";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.fault, base::Fault::PastEnd);
  }
  EXPECT_EQ(Row(7), Padded(""));
  EXPECT_TRUE(screen.Pauses().empty());
}

// The delivered table is exactly what the generator writes.
TEST(GaussTableFile, RegeneratesByteForByte) {
  testing_support::ScopedWorkDir dir;
  // The quotes keep a tool path with blanks in one piece for the shell.
  const std::string command = std::string("\"") + ARR_GAUSS_TABLE_TOOL + "\" REGENERATED.DAT";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string fresh = testing_support::ScopedWorkDir::Read("REGENERATED.DAT");
  EXPECT_EQ(fresh, testing_support::ScopedWorkDir::Read("GAUSS32.DAT"));
  // One line per pair: the 32 nodes lie symmetrically about zero, so 16 pairs describe them.
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 16);
  EXPECT_EQ(fresh.substr(0, 24), "4.8307665687738317e-02, ");  // ascending, 17 digits
}

}  // namespace
