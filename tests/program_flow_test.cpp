#include "session/screen_progress.h"
#include "session/analysis_session.h"
#include "platform/run_context.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "emf/solution.h"
#include "platform/console.h"
#include "base/fault.h"
#include "test_support.h"

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

namespace {

// Runs the analysis session on the virtual platform until the scripted keys
// run out (or the program ends) and keeps the screens shown at each key wait.
struct FlowFixture : ::testing::Test {
  ScopedWorkDir dir;
  ScopedVirtualPlatform screen;
  platform::VirtualPlatform& vp = screen.vp;

  // Returns how the session stopped: "end" for EndProgram, otherwise the fault message.
  std::string Run() {
    try {
      session::RunAnalysisSession();
    } catch (const base::ProgramEnd&) {
      return "end";
    } catch (const base::ProgramFault& f) {
      return f.Message();
    }
    return "returned";
  }
  static std::string At(const std::string& screenText, int row, int col, std::size_t len) {
    return screenText.substr(std::size_t(row - 1) * 81 + std::size_t(col - 1), len);
  }
  static std::string ScreenRow(const std::string& screenText, int row) {
    std::string r = screenText.substr(std::size_t(row - 1) * 81, 80);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
  // An array file of n elements at 146 MHz in free space, 0.3 m apart.
  static std::string ArrayOf(int n) {
    std::string pos, len, dia;
    for (int i = 0; i < n; ++i) {
      pos += (i ? ", " : " ") + std::to_string(0.3 * i);
      len += (i ? ", " : " ") + std::string("1");
      dia += (i ? ", " : " ") + std::string(".6");
    }
    return " 146 , 0 , 1 , 10 , " + std::to_string(n) + " \r\n" + pos + "\r\n" + len + "\r\n" + dia + "\r\n";
  }
};

}  // namespace

TEST_F(FlowFixture, TitleScreenInBrightWhiteOnBlue) {
  EXPECT_EQ(Run(), "Error: End of scripted input: no more scripted keys");
  ASSERT_EQ(vp.snapshots.size(), 1u);
  const std::string& s = vp.snapshots[0];
  EXPECT_EQ(At(s, 8, 29, 22), "YAGI-UDA ARRAY PROGRAM");
  EXPECT_EQ(At(s, 10, 29, 22), "        Ver. 2        ");
  EXPECT_EQ(At(s, 22, 36, 11), "Any key ...");
  for (const auto& row : vp.Cells())
    for (const auto& c : row) {
      EXPECT_EQ(c.fg, 15);
      EXPECT_EQ(c.bg, 1);
    }
}

TEST_F(FlowFixture, FileNamePromptAndMistypedName) {
  vp.Type("x");
  vp.TypeLine("NOSUCH.DAT");
  Run();
  ASSERT_GE(vp.snapshots.size(), 3u);
  // The prompt, below the free-memory line.
  EXPECT_EQ(ScreenRow(vp.snapshots[1], 2), "Free Memory 640.00 K");
  EXPECT_EQ(ScreenRow(vp.snapshots[1], 7), "             YAGI FILENAME (including extension)?");
  // After the mistyped name: the message at (12, 30), one beep, the prompt again on the same screen,
  // the old answer blanked.
  EXPECT_EQ(ScreenRow(vp.snapshots[2], 7), "             YAGI FILENAME (including extension)?");
  EXPECT_EQ(At(vp.snapshots[2], 12, 30, 19), "Error Opening File!");
  EXPECT_EQ(vp.beeps, 1);
  EXPECT_FALSE(std::filesystem::exists("NOSUCH.DAT"));
}

TEST_F(FlowFixture, EnvironmentAndGeometryPages) {
  struct Case {
    int n;
    std::size_t pages;
  } cases[] = {{1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
  for (const auto& c : cases) {
    ScopedVirtualPlatform fresh;
    platform::VirtualPlatform& v = fresh.vp;
    ScopedWorkDir::Write("ARR.DAT", ArrayOf(c.n));
    v.Type("x");
    v.TypeLine("ARR.DAT");
    for (std::size_t i = 0; i < 1 + c.pages; ++i) v.Type("x");
    try {
      session::RunAnalysisSession();
    } catch (...) {
    }
    // title, file name, environment, geometry pages, then the next stage
    ASSERT_GE(v.snapshots.size(), 3 + c.pages) << c.n;
    const std::string& env = v.snapshots[2];
    EXPECT_EQ(ScreenRow(env, 1), "OPERATING ENVIRONMENT");
    EXPECT_EQ(ScreenRow(env, 3), "   Frequency =  146  MHz");
    EXPECT_EQ(ScreenRow(env, 4), "   Ground Conductivity =  0  mhos/m");
    EXPECT_EQ(ScreenRow(env, 5), "   Gnd Dielectric Constant =  1");
    EXPECT_EQ(ScreenRow(env, 6), "   Height Above Ground = 10 meters");
    EXPECT_EQ(ScreenRow(env, 7), "   Number of Elements  =  " + std::to_string(c.n));
    EXPECT_EQ(ScreenRow(env, 10), "Any key ...");
    for (std::size_t p = 0; p < c.pages; ++p) {
      const std::string& g = v.snapshots[3 + p];
      EXPECT_EQ(ScreenRow(g, 1), "    ANTENNA GEOMETRY  (#1,Reflector   #2,Driven Element   #3-N,Directors)");
      EXPECT_EQ(ScreenRow(g, 3), "            Elem. No.      Length (m)     Distance (m)      Diam (cm)");
      EXPECT_EQ(ScreenRow(g, 4), "            ---------      ----------     ------------      ---------");
      EXPECT_EQ(ScreenRow(g, 24), "Any key ...");
      const int first = int(p) * 15 + 1;
      char expect[100];
      std::snprintf(expect, sizeof expect, "%17d          %7.3f          %7.3f         %6.2f", first, 1.0, 0.3 * (first - 1), 0.6);
      EXPECT_EQ(ScreenRow(g, 5), expect) << c.n << " page " << p;
      const int rows = std::min(15, c.n - int(p) * 15);
      EXPECT_NE(ScreenRow(g, 4 + rows), "");
      if (rows < 15) {
        EXPECT_EQ(ScreenRow(g, 5 + rows), "");
      }
    }
  }
}

TEST_F(FlowFixture, HeightEchoUsesSixDigits) {
  // 146 MHz over ground, height 0: raised to a wavelength over 8.
  ScopedWorkDir::Write("G.DAT", " 146 , .005 , 13 , 0 , 1 \r\n 0\r\n 1\r\n .6\r\n");
  vp.Type("x");
  vp.TypeLine("G.DAT");
  Run();
  ASSERT_GE(vp.snapshots.size(), 3u);
  EXPECT_EQ(ScreenRow(vp.snapshots[2], 6), "   Height Above Ground = .256678 meters");
  EXPECT_EQ(ScreenRow(vp.snapshots[2], 4), "   Ground Conductivity =  .005  mhos/m");
}

TEST_F(FlowFixture, SwitchFileVariants) {
  struct Case {
    const char* bytes;
    bool on;
  } cases[] = {
      {"ON\r\n", true},   {"on", true},           {"On\r\n", true},         {"ON,more\r\n", true},
      {"\"ON\"\r\n", true}, {"  ON\r\n", true},   {"oN\r\n", false},        {"ON \r\n", false},
      {"OFF\r\n", false}, {"\r\nON\r\n", false},
  };
  for (const auto& c : cases) {
    ScopedWorkDir::Write("CHECKMOD.TXT", c.bytes);
    EXPECT_EQ(session::SelfChecksSwitchedOn(), c.on) << c.bytes;
  }
  for (const char* bad : {"", "   "}) {
    ScopedWorkDir::Write("CHECKMOD.TXT", bad);
    EXPECT_THROW(session::SelfChecksSwitchedOn(), base::ProgramFault);
  }
  std::filesystem::remove("CHECKMOD.TXT");
  EXPECT_THROW(session::SelfChecksSwitchedOn(), base::ProgramFault);
}

TEST_F(FlowFixture, AnotherRunKeys) {
  struct Case {
    std::vector<int> keys;
    bool again;
    int beeps;
  } cases[] = {
      {{'Y'}, true, 0},
      {{'y'}, true, 0},
      {{platform::kKeyEnter}, true, 0},
      {{'N'}, false, 0},
      {{'n'}, false, 0},
      {{'7', platform::kKeyF1, 'n'}, false, 2},
  };
  for (const auto& c : cases) {
    ScopedVirtualPlatform fresh;
    for (int k : c.keys) fresh.vp.TypeKey(k);
    EXPECT_EQ(session::AskAnotherRun(), c.again);
    EXPECT_EQ(fresh.vp.beeps, c.beeps);
    EXPECT_EQ(fresh.vp.RowText(12).substr(29, 17), "Another Run?  Y/N");
    EXPECT_TRUE(fresh.vp.keys.empty());
  }
}

TEST(RunConstants, FromTheArctangentOfOne) {
  testing_support::ScopedFpTraps traps;  // as the programs run
  base::ComputeRunConstants();
  const auto& c = base::Constants();
  EXPECT_EQ(c.quarterPi, 0.7853981633974483);
  EXPECT_EQ(c.pi, 3.141592653589793);
  EXPECT_EQ(c.twoPi, 6.283185307179586);
  EXPECT_EQ(c.freeSpaceImpedance, double(3.141592653589793L * 120));
  EXPECT_EQ(c.pauseSeconds, 1.5f);
}

TEST(TimedPause, TicksOfThePcTimer) {
  ScopedVirtualPlatform s;
  platform::TimedPause(1.5);
  platform::TimedPause(2.5);
  platform::TimedPause(0);
  s.vp.Type("k");
  platform::TimedPause(1.5);
  EXPECT_EQ(s.vp.Pauses(), (std::vector<long>{27, 46, 0, 27}));
  EXPECT_TRUE(s.vp.KeyWaiting());  // a key typed meanwhile is still pending
  EXPECT_THROW(platform::TimedPause(-1), base::ProgramFault);
  EXPECT_THROW(platform::TimedPause(86401), base::ProgramFault);
}

// A lone dipole: the current files are written, the two current plots (one
// point, no x extent) are skipped, and the run goes on to the patterns.
TEST_F(FlowFixture, LoneDipoleSkipsTheCurrentPlots) {
  ScopedWorkDir::Write("ONE.DAT", ArrayOf(1));
  vp.Type("x");
  vp.TypeLine("ONE.DAT");
  vp.Type("xxx");  // environment, geometry, report page
  EXPECT_EQ(Run(), "Error: End of scripted input: no more scripted keys");
  EXPECT_EQ(ScreenRow(vp.ScreenText(), 4).substr(0, 39), "AZIMUTH (deg) for the Elevation Pattern");
  EXPECT_NE(ScopedWorkDir::Read("IB_AMPL.DAT").find("  1         100.00       100.0"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("IB_PHASE.DAT"));
}

// A ground whose reflection leaves the 64-bit range is refused with a line
// naming the file and the ground, not an arithmetic trap.
TEST_F(FlowFixture, GroundBeyondTheModelNamesTheFileAndTheGround) {
  ScopedWorkDir::Write("G.DAT", " 146 , 1E-300 , 1E-300 , 10 , 1 \r\n 0\r\n 1\r\n .6\r\n");
  vp.Type("x");
  vp.TypeLine("G.DAT");
  EXPECT_EQ(Run(), "Error: Overflow: G.DAT: the ground (conductivity 1E-300 mhos/m, dielectric constant 1E-300) "
                   "is beyond the range of the model");
}

// After "Error in FACTOR" and its key: the message that no currents can be
// computed, and a key; nothing is divided by the zero pivot.
TEST_F(FlowFixture, UnsolvableMatrixEndsTheRunWithAMessage) {
  vp.Type("ab");
  vp.Locate(3, 1);
  emf::ZMatrix z{2, {1, 2, 0, 0}, {0, 0, 0, 0}};
  session::ScreenProgress screen;
  const emf::Solution s = emf::SolveArray(z, {{1, 0}, {1, 0}}, screen);
  EXPECT_FALSE(s.solved);
  EXPECT_EQ(vp.keys.size(), 2u);  // the key of "Error in FACTOR" is still queued
  session::ShowNoCurrents();
  EXPECT_TRUE(vp.keys.empty());
  const std::string& shown = vp.snapshots.back();
  EXPECT_EQ(ScreenRow(shown, 10), "         The impedance matrix of this array cannot be solved:");
  EXPECT_EQ(ScreenRow(shown, 11), "         no currents can be computed for it.");
  EXPECT_EQ(ScreenRow(shown, 24), "Any key ...");
}
