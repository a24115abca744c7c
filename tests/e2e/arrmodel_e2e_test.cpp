// The real arrmodel binary on a pseudo-terminal, read back through libvterm,
// and driven through pipes.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "tests/e2e/harness.h"

namespace {

const char* const kTitle = "YAGI-UDA ARRAY PROGRAM";

// The delivered sample array file, or (until data/ has one) a small one of our own.
std::string SampleArrayFile(const e2e::WorkDir& dir) {
  if (dir.Exists("YAGI12.DAT")) return "YAGI12.DAT";
  dir.Write("SAMPLE3.DAT",
            "146, .005, 13, 10, 3\r\n 0, .35, .7\r\n 1.03, .98, .94\r\n .72, .72, .72\r\n");
  return "SAMPLE3.DAT";
}

TEST(ArrmodelE2E, TitleInBrightWhiteOnBlue) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(8, 29, kTitle)) << p.ScreenText();
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ...")) << p.ScreenText();
  EXPECT_EQ(p.TextAt(10, 29, 22), "        Ver. 2        ");
  for (int c = 29; c < 29 + 22; ++c) {
    e2e::Cell cell = p.CellAt(8, c);
    EXPECT_EQ(cell.fg, 15) << "column " << c;
    EXPECT_EQ(cell.bg, 1) << "column " << c;
  }
  // The whole 80 x 25 area is blue, blank outside the texts.
  for (auto [r, c] : {std::pair{1, 1}, std::pair{1, 80}, std::pair{25, 1}, std::pair{25, 80}, std::pair{8, 28}}) {
    e2e::Cell cell = p.CellAt(r, c);
    EXPECT_EQ(cell.text, " ");
    EXPECT_EQ(cell.bg, 1) << r << "," << c;
  }
  EXPECT_FALSE(p.CursorVisible());
  p.Signal(SIGTERM);
  EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
}

TEST(ArrmodelE2E, ScreenAtTheTopLeftOfALargerTerminal) {
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.rows = 30;
  o.cols = 100;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(p.WaitForTextAt(8, 29, kTitle)) << p.ScreenText();
  EXPECT_EQ(p.CellAt(25, 80).bg, 1);
  EXPECT_EQ(p.CellAt(25, 81).bg, -1);  // outside the 80 x 25 screen: the terminal's own colours
  EXPECT_EQ(p.CellAt(26, 1).bg, -1);
  p.Signal(SIGTERM);
  EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
}

TEST(ArrmodelE2E, FileNameReachesTheEnvironmentPage) {
  e2e::WorkDir dir;
  const std::string file = SampleArrayFile(dir);
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ...")) << p.ScreenText();
  p.Send("x");
  ASSERT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? ")) << p.ScreenText();
  p.Pump(100);
  EXPECT_TRUE(p.CursorVisible());  // shown while the line is typed
  EXPECT_EQ(p.CursorRow(), 7);
  EXPECT_EQ(p.CursorCol(), 14 + 37);
  p.Send(file);
  ASSERT_TRUE(p.WaitForTextAt(7, 51, file)) << p.ScreenText();  // echoed
  p.Send("\r");
  ASSERT_TRUE(p.WaitForTextAt(1, 1, "OPERATING ENVIRONMENT")) << p.ScreenText();
  EXPECT_EQ(p.CellAt(1, 1).fg, 15);
  EXPECT_EQ(p.CellAt(1, 1).bg, 1);
  EXPECT_NE(p.RowText(3).find("Frequency =  146  MHz"), std::string::npos) << p.ScreenText();
  EXPECT_TRUE(p.WaitForTextAt(10, 1, "Any key ..."));
  EXPECT_FALSE(p.CursorVisible());
  p.Send("\x03");  // Ctrl-C
  EXPECT_EQ(p.WaitExit(), 130);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
}

TEST(ArrmodelE2E, LineEditingKeys) {
  e2e::WorkDir dir;
  const std::string file = SampleArrayFile(dir);
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  p.Send("\x1b[15~");  // F5: one key, answers the pause
  ASSERT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME")) << p.ScreenText();
  p.Send("JUNK");
  ASSERT_TRUE(p.WaitForTextAt(7, 51, "JUNK"));
  p.Pump(150);
  p.Send("\x1b");  // Esc removes all (told from a sequence by the pause after it)
  p.Pump(300);
  EXPECT_EQ(p.TextAt(7, 51, 4), "    ");
  p.Send(file + "X");
  p.Send("\x7f");       // Backspace
  p.Send("Q\x1b[D");    // Left arrow removes the last character too
  ASSERT_TRUE(p.WaitForTextAt(7, 51, file + " ")) << p.ScreenText();
  p.Send("\r");
  ASSERT_TRUE(p.WaitForTextAt(1, 1, "OPERATING ENVIRONMENT")) << p.ScreenText();
  p.Signal(SIGTERM);
  EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
}

class SignalAtTitle : public ::testing::TestWithParam<int> {};

TEST_P(SignalAtTitle, RestoresTheTerminalAndExitsWith128PlusSignal) {
  const int sig = GetParam();
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(8, 29, kTitle)) << p.ScreenText();
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  struct termios during = p.Modes();
  EXPECT_FALSE(e2e::SameModes(p.ModesAtStart(), during));  // raw mode was on
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  p.Signal(sig);
  EXPECT_EQ(p.WaitExit(), 128 + sig);
  EXPECT_FALSE(p.KilledBySignal());  // it ended itself, after the restore
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_EQ(p.CursorRow(), 25);  // below the screen (a 25-row terminal scrolls by one)
  EXPECT_EQ(p.CursorCol(), 1);
  // Colours reset: what is written now is in the terminal's default colours.
  EXPECT_NE(p.Output().rfind("\x1b[0m"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtTitle, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(ArrmodelE2E, CtrlCIsSigint) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  p.Send("\x03");
  EXPECT_EQ(p.WaitExit(), 130);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
}

TEST(ArrmodelE2E, TooSmallTerminalDoesNotStart) {
  for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 79}}) {
    e2e::WorkDir dir;
    e2e::PtyProgram::Options o;
    o.rows = rows;
    o.cols = cols;
    e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
    int status = p.WaitExit();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    EXPECT_NE(p.ScreenText().find("80 x 25"), std::string::npos) << p.ScreenText();
    EXPECT_EQ(p.ScreenText().find(kTitle), std::string::npos);
    EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  }
}

TEST(ArrmodelE2E, ScriptedThroughPipes) {
  e2e::WorkDir dir;
  const std::string file = SampleArrayFile(dir);
  e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), "x" + file + "\r\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.status, -1);
  EXPECT_NE(r.err.find("End of scripted input"), std::string::npos) << r.err;
  // Snapshots of 25 lines of 80 characters: title, file prompt, environment, the end.
  ASSERT_EQ(r.out.size() % (25 * 81), 0u) << r.out;
  ASSERT_GE(r.out.size(), 3u * 25 * 81);
  auto line = [&](int snapshot, int row) { return r.out.substr((snapshot * 25 + row - 1) * 81, 80); };
  EXPECT_EQ(line(0, 8).substr(28, 22), kTitle);
  EXPECT_EQ(line(1, 7).substr(13, 37), "YAGI FILENAME (including extension)? ");
  EXPECT_EQ(line(2, 1).substr(0, 21), "OPERATING ENVIRONMENT");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);  // plain text, no escape sequences
}

TEST(ArrmodelE2E, ScriptEndingAtOnce) {
  e2e::WorkDir dir;
  e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: End of scripted input: the input ended where a key was due\n");
  EXPECT_EQ(r.out.size(), 2u * 25 * 81);  // the title at its key wait, and the end
}


bool HasNonAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Through the run to the azimuth prompt, a key at each pause; the current
// plots are shown in character cells (TERM=xterm-256color) and, after them,
// the text screen is back exactly: every cell of the 80 x 25 screen blue, the
// rest of the larger terminal blank in its own colours.
TEST(ArrmodelE2E, PlotsShownThenTheTextScreenComesBackExactly) {
  e2e::WorkDir dir;
  const std::string file = SampleArrayFile(dir);
  e2e::PtyProgram::Options o;
  o.rows = 30;
  o.cols = 100;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  p.Send("x");
  ASSERT_TRUE(p.WaitForText("YAGI FILENAME"));
  p.Send(file + "\r");
  const std::string azimuth = "AZIMUTH (deg) for the Elevation Pattern? ";
  int plotsSeen = 0;
  std::string last;
  for (int i = 0; i < 400 && !p.WaitForTextAt(4, 1, azimuth, 100); ++i) {
    std::string screen = p.ScreenText();
    if (screen != last) {  // settle: act only on a screen that stopped changing
      last = screen;
      continue;
    }
    bool plot = HasNonAscii(screen);
    if (plot || screen.find("Any key") != std::string::npos) {
      if (plot) ++plotsSeen;
      p.Send("x");
      for (int j = 0; j < 100 && p.ScreenText() == screen; ++j) p.Pump(50);
      last.clear();
    }
  }
  ASSERT_TRUE(p.WaitForTextAt(4, 1, azimuth, 1000)) << p.ScreenText();
  EXPECT_GE(plotsSeen, 2);  // IB_AMPL and IB_PHASE
  EXPECT_TRUE(dir.Exists("IB_AMPL.PNG"));
  EXPECT_TRUE(dir.Exists("IB_PHASE.PNG"));
  for (int r = 1; r <= 30; ++r) {
    for (int c = 1; c <= 100; ++c) {
      e2e::Cell cell = p.CellAt(r, c);
      bool inside = r <= 25 && c <= 80;
      if (!(r == 4 && c <= static_cast<int>(azimuth.size()))) {
        ASSERT_EQ(cell.text, " ") << r << "," << c << "\n" << p.ScreenText();
      }
      ASSERT_EQ(cell.bg, inside ? 1 : -1) << r << "," << c;
      if (inside && cell.text != " ") {
        ASSERT_EQ(cell.fg, 15) << r << "," << c;
      }
    }
  }
  p.Signal(SIGINT);
  EXPECT_EQ(p.WaitExit(), 130);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
}

TEST(ArrmodelE2E, ScriptedPlotWaitsNameTheirPng) {
  e2e::WorkDir dir;
  const std::string file = SampleArrayFile(dir);
  e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), "x" + file + "\n" + std::string(30, 'x'), 90000);
  ASSERT_NE(r.status, -1);
  EXPECT_NE(r.err.find("Error: End of scripted input"), std::string::npos) << r.err;
  std::size_t amp = r.out.find("Plot saved as IB_AMPL.PNG\n");
  std::size_t phase = r.out.find("Plot saved as IB_PHASE.PNG\n");
  ASSERT_NE(amp, std::string::npos) << r.out;
  ASSERT_NE(phase, std::string::npos);
  EXPECT_LT(amp, phase);
  EXPECT_EQ(amp % (25 * 81), 0u);  // right after the 25 rows of a snapshot
  EXPECT_EQ(r.out.find("Plot saved as IB_AMPL.PNG", amp + 1), std::string::npos);  // one snapshot per plot wait
  EXPECT_TRUE(dir.Exists("IB_AMPL.PNG"));
}

}  // namespace
