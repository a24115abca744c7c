// The tuning screen as the real binary runs it on a pseudo-terminal: keys
// change the table and the figures as report computes them for the array
// the screen writes, undo brings the first figures back, a resize redraws
// the whole window, a save cut short by a signal leaves the old file or the
// new one, a file another program changed is not written over without a
// question, pasted text runs no keys, and every way out puts the terminal
// back (bracketed paste off again).
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result_text.h"
#include "tests/e2e/harness.h"

namespace {

constexpr int kWaitMs = 20000;

e2e::PtyProgram::Options TuneOptions(std::vector<std::string> args, int rows = 25, int cols = 80) {
  e2e::PtyProgram::Options o;
  o.args = std::move(args);
  o.rows = rows;
  o.cols = cols;
  return o;
}

// The figure rows of the screen (right of the table), without their blanks at the end.
std::vector<std::string> FigureRows(const e2e::PtyProgram& p) {
  std::vector<std::string> rows;
  for (int r = 2; r <= 8; ++r) {
    std::string t = p.TextAt(r, 40, 41);
    t.erase(t.find_last_not_of(' ') + 1);
    rows.push_back(t);
  }
  return rows;
}

using e2e::JsonValue;

std::string Fixed(const std::string& number, int decimals) { return base::Fixed(std::stod(number), decimals); }

// The screen's figures are report's for the same array and model.
void ExpectReportFigures(const std::vector<std::string>& rows, const e2e::WorkDir& dir, const std::string& file) {
  const e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, {"report", file, "--model", "emf", "--format", "json"}, dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& j = r.out;
  const double x = std::stod(JsonValue(j, "x_ohm"));
  EXPECT_EQ(rows[0], "Zin       " + Fixed(JsonValue(j, "r_ohm"), 3) + (x < 0 ? " - j" : " + j") +
                         base::Fixed(std::fabs(x), 3) + " ohms");
  EXPECT_EQ(rows[1], "SWR       " + Fixed(JsonValue(j, "swr"), 3) + " (50 ohms)");
  EXPECT_EQ(rows[2], "Gain      " + Fixed(JsonValue(j, "max_gain_dbi"), 2) + " dBi (" +
                         Fixed(JsonValue(j, "max_gain_dbd"), 2) + " dBd)");
  EXPECT_EQ(rows[3], "Take-off  " + Fixed(JsonValue(j, "takeoff_deg"), 2) + " deg");
  EXPECT_EQ(rows[4], "F/B       " + Fixed(JsonValue(j, "front_to_back_db"), 2) + " dB   F/R " +
                         Fixed(JsonValue(j, "front_to_rear_db"), 2) + " dB");
  EXPECT_EQ(rows[5], "Beamwidth az " + Fixed(JsonValue(j, "beamwidth_azimuth_deg"), 2) + "  el " +
                         Fixed(JsonValue(j, "beamwidth_elevation_deg"), 2) + " deg");
  EXPECT_EQ(rows[6], "Model     emf");
}

// Keys as a person presses them, one at a time: keys that come together
// faster than anyone types are taken as pasted text.
void Press(e2e::PtyProgram& p, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    p.Send(k);
    p.Pump(60);
  }
}

bool WaitIdle(e2e::PtyProgram& p) {
  // The SWR curve is the last thing computed: its label loses "computing".
  for (int i = 0; i < 400; ++i) {
    p.Pump(50);
    const std::string s = p.ScreenText();
    if (s.find("Zin ") != std::string::npos && s.find("computing") == std::string::npos) return true;
  }
  return false;
}

TEST(TuneScreen, KeysWriteUndoAndQuit) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"}));
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  const std::vector<std::string> first = FigureRows(p);
  ExpectReportFigures(first, dir, "YAGI12.DAT");
  // The driven element is selected: three steps of 1 mm longer, one back
  // along the boom, one thicker.
  EXPECT_NE(p.RowText(4).find("0.9838"), std::string::npos) << p.ScreenText();
  // Each different key once the one before has shown: two different keys
  // that reach the program in one read are taken as pasted text, which a
  // loaded machine can make of keys sent apart.
  Press(p, {"\x1b[C", "\x1b[C", "\x1b[C"});
  ASSERT_TRUE(p.WaitForText("0.9868", kWaitMs)) << p.ScreenText();
  Press(p, {"\x1b[1;2D"});
  ASSERT_TRUE(p.WaitForText("0.3092", kWaitMs)) << p.ScreenText();
  Press(p, {"\x1b[1;5C"});
  ASSERT_TRUE(p.WaitForText("0.824", kWaitMs)) << p.ScreenText();
  ASSERT_TRUE(WaitIdle(p));
  EXPECT_NE(p.RowText(4).find("0.3092"), std::string::npos) << p.RowText(4);
  EXPECT_NE(p.RowText(4).find("0.824"), std::string::npos) << p.RowText(4);
  EXPECT_NE(p.RowText(1).find("[modified]"), std::string::npos);
  Press(p, {"w", "NEW.DAT", "\r"});
  ASSERT_TRUE(p.WaitForText("Written NEW.DAT", kWaitMs)) << p.ScreenText();
  const std::vector<std::string> changed = FigureRows(p);
  EXPECT_NE(changed, first);
  ExpectReportFigures(changed, dir, "NEW.DAT");
  // The written file holds the values of the table, in arrdsign's layout.
  const std::string text = dir.Read("NEW.DAT");
  EXPECT_EQ(text.substr(0, 27), " 146 , .005 , 13 , 10 , 12 ");
  EXPECT_NE(text.find(" .3091918,"), std::string::npos) << text;
  EXPECT_NE(text.find(" .9867945,"), std::string::npos) << text;
  EXPECT_EQ(dir.Read("YAGI12.DAT").substr(0, 5), " 146 ");
  // Five undos: the first figures, to the last digit shown.
  p.Send("uuuuu");
  ASSERT_TRUE(p.WaitForText("0.9838", kWaitMs));
  ASSERT_TRUE(WaitIdle(p));
  EXPECT_EQ(FigureRows(p), first);
  // Unsaved (against NEW.DAT, now the file of the screen): q asks.
  p.Send("q");
  ASSERT_TRUE(p.WaitForText("before quitting?", kWaitMs));
  p.Send("n");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  EXPECT_NE(p.Output().rfind("\x1b[?1049l"), std::string::npos);
  EXPECT_TRUE(p.CursorVisible());
}

// A resize draws the whole window again at its new size: nothing of the
// old layout stays.
TEST(TuneScreen, ResizeRedrawsWithoutLeftovers) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"}));
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  p.Resize(40, 120);
  ASSERT_TRUE(p.WaitForTextAt(40, 1, "?Help", kWaitMs)) << p.ScreenText();
  ASSERT_TRUE(WaitIdle(p));
  // The key line of the old size is gone, the title fills the new width.
  EXPECT_EQ(p.RowText(25).find("?Help"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(p.CellAt(1, 120).fg == p.CellAt(1, 1).fg && p.CellAt(1, 120).bg == p.CellAt(1, 1).bg, true);
  p.Resize(25, 80);
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "?Help", kWaitMs)) << p.ScreenText();
  ASSERT_TRUE(WaitIdle(p));
  // Too small: a line that says so, and the screen back when it grows.
  p.Resize(20, 70);
  ASSERT_TRUE(p.WaitForText("needs at least 80 x 25", kWaitMs)) << p.ScreenText();
  p.Resize(25, 80);
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "?Help", kWaitMs)) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

// A save that a signal cuts short leaves the new file complete or the old
// one untouched, and no temporary file; the terminal comes back.
TEST(TuneScreen, SaveUnderASignalIsCompleteOrAbsent) {
  for (int delayMs : {0, 1, 3, 10}) {
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
      e2e::WorkDir dir;
      const std::string old = dir.Read("YAGI12.DAT");
      e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"}));
      ASSERT_TRUE(p.WaitForText("Zin ", kWaitMs)) << p.ScreenText();
      p.Send("\x1b[C");
      ASSERT_TRUE(p.WaitForText("0.9848", kWaitMs));
      p.Send("s");
      if (delayMs) p.Pump(delayMs);
      p.Signal(sig);
      EXPECT_EQ(p.WaitExit(), 128 + sig);
      EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
      const std::string now = dir.Read("YAGI12.DAT");
      const bool isOld = now == old, isNew = now.find(" .9847945,") != std::string::npos;
      EXPECT_TRUE(isOld || isNew) << now;
      if (isNew) {
        EXPECT_EQ(now.size(), old.size()) << now;  // the same layout, one digit changed
        EXPECT_EQ(dir.Read("YAGI12.DAT.bak"), old);
      }
      for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
  }
}

// Ctrl-Z gives the terminal back (the normal screen, cooked mode); fg draws
// the whole screen again; Ctrl-C with a change unsaved asks, and a second
// Ctrl-C ends the program with the terminal put back.
TEST(TuneScreen, CtrlZAndCtrlC) {
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o = TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"});
  o.jobControl = true;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  const std::vector<std::string> before = FigureRows(p);
  p.Send("\x1a");
  ASSERT_TRUE(p.WaitStopped());
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  EXPECT_NE(p.Output().rfind("\x1b[?1049l"), std::string::npos);
  p.FeedEmulator("\x1b[2J\x1b[Hshell prompt$ ");  // the shell writes meanwhile
  p.Resume();
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "?Help", kWaitMs)) << p.ScreenText();
  ASSERT_TRUE(WaitIdle(p));
  EXPECT_EQ(FigureRows(p), before);
  EXPECT_EQ(p.ScreenText().find("shell prompt"), std::string::npos);
  // With a change unsaved, Ctrl-C asks first; a second one quits without
  // saving.
  const std::string old = dir.Read("YAGI12.DAT");
  p.Send("\x1b[C");
  ASSERT_TRUE(p.WaitForText("0.9848", kWaitMs)) << p.ScreenText();
  p.Send("\x03");
  ASSERT_TRUE(p.WaitForText("before quitting?", kWaitMs)) << p.ScreenText();
  EXPECT_TRUE(p.Running());
  p.Pump(100);  // two keys in one burst would be taken as pasted text
  p.Send("\x03");
  EXPECT_EQ(p.WaitExit(), 130);
  EXPECT_EQ(dir.Read("YAGI12.DAT"), old);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  EXPECT_TRUE(p.CursorVisible());
  // Bracketed paste was on while the screen was, and is off again.
  EXPECT_NE(p.Output().find("\x1b[?2004h"), std::string::npos);
  EXPECT_GT(p.Output().rfind("\x1b[?2004l"), p.Output().rfind("\x1b[?2004h"));
}

// Another program saves the file while the screen is open: s asks instead
// of writing over it, and o writes over it with the other version kept.
TEST(TuneScreen, FileChangedOnDiskIsAskedAbout) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"}));
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  Press(p, {"\x1b[C"});
  ASSERT_TRUE(p.WaitForText("0.9848", kWaitMs));
  std::string theirs = dir.Read("YAGI12.DAT");
  theirs.replace(theirs.find(" .9837945,"), 10, " .9700000,");
  dir.Write("YAGI12.DAT", theirs);
  Press(p, {"s"});
  ASSERT_TRUE(p.WaitForText("was changed by another program", kWaitMs)) << p.ScreenText();
  EXPECT_EQ(dir.Read("YAGI12.DAT"), theirs);
  EXPECT_FALSE(dir.Exists("YAGI12.DAT.bak"));
  Press(p, {"o"});
  ASSERT_TRUE(p.WaitForText("over the version another program wrote", kWaitMs)) << p.ScreenText();
  EXPECT_NE(dir.Read("YAGI12.DAT").find(" .9847945,"), std::string::npos);
  EXPECT_EQ(dir.Read("YAGI12.DAT.bak"), theirs);
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

// Pasted text does not run as keys: "]]s" pasted (marked by the terminal,
// or unmarked, in one burst) neither moves the element nor saves; pasted
// into a prompt, it is the prompt's text.  Keys pressed one by one still act.
TEST(TuneScreen, PastedTextIsNoKeys) {
  e2e::WorkDir dir;
  const std::string old = dir.Read("YAGI12.DAT");
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT", "--model", "emf"}));
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  for (const std::string& paste : {std::string("]]s"), std::string("\x1b[200~]]s\x1b[201~")}) {
    SCOPED_TRACE(paste);
    p.Send("\x1b");  // a key of its own: clears the last message
    p.Pump(100);
    p.Send(paste);
    ASSERT_TRUE(p.WaitForText("Pasted text is not taken as keys", kWaitMs)) << p.ScreenText();
    p.Pump(200);
    EXPECT_NE(p.RowText(4).find("0.3102    0.9838"), std::string::npos) << p.RowText(4);
    EXPECT_EQ(dir.Read("YAGI12.DAT"), old);
    EXPECT_FALSE(dir.Exists("YAGI12.DAT.bak"));
  }
  Press(p, {"l", "\x1b[200~0.95\r\x1b[201~"});
  ASSERT_TRUE(p.WaitForText("(m): 0.95_", kWaitMs)) << p.ScreenText();
  Press(p, {"\r"});
  ASSERT_TRUE(p.WaitForText("0.9500", kWaitMs)) << p.ScreenText();
  Press(p, {"s"});
  ASSERT_TRUE(p.WaitForText("Written YAGI12.DAT", kWaitMs)) << p.ScreenText();
  EXPECT_NE(dir.Read("YAGI12.DAT").find(" .95,"), std::string::npos);
  EXPECT_EQ(dir.Read("YAGI12.DAT.bak"), old);
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(TuneScreen, UsageAndFileErrors) {
  e2e::WorkDir dir;
  const e2e::PipedRun missing = e2e::RunPiped(ARRMODEL_BIN, {"tune", "NONE.DAT"}, dir.Path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error: File not found: NONE.DAT\n");
  const e2e::PipedRun band = e2e::RunPiped(ARRMODEL_BIN, {"tune", "YAGI12.DAT", "--band", "150:140"}, dir.Path());
  EXPECT_EQ(band.status, 2);
  // Not on a terminal: the mode cannot show its screen.
  const e2e::PipedRun piped = e2e::RunPiped(ARRMODEL_BIN, {"tune", "YAGI12.DAT"}, dir.Path());
  EXPECT_EQ(piped.status, 2);
  EXPECT_NE(piped.err.find("needs a terminal"), std::string::npos) << piped.err;
  e2e::PtyProgram small(ARRMODEL_BIN, dir.Path(), TuneOptions({"tune", "YAGI12.DAT"}, 24, 80));
  EXPECT_EQ(small.WaitExit(), 2);
}

// The reader's corrections of the file are named on standard error before
// the screen opens, and are on the terminal again once it has closed; a
// value the strict reader refuses stops the mode before any screen.
TEST(TuneScreen, CorrectionsOfTheFileAreWarnedBeforeTheScreen) {
  e2e::WorkDir dir;
  // 146 MHz: a height below lambda/8 (a wavelength of 299.8 m MHz, a
  // 32-bit real), the lengths within lambda/8 to 7 lambda/8.
  dir.Write("BAD.DAT", " 146 , .005 , 13 , .1 , 3 \r\n 0, .3, .6\r\n 1.79, 1, .26\r\n .6, .6, .6\r\n");
  const std::vector<std::string> expected = {"Warning: BAD.DAT: height: 0.1 m in the file, 0.26 m used (below lambda/8)"};
  e2e::PtyProgram::Options o = TuneOptions({"tune", "BAD.DAT", "--model", "emf"}, 25, 120);
  o.altScreen = true;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(WaitIdle(p)) << p.ScreenText();
  const std::size_t enter = p.Output().find("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos);
  std::string before;
  for (const std::string& line : expected) before += line + "\r\n";
  EXPECT_EQ(p.Output().substr(0, enter), before);
  EXPECT_NE(p.ScreenText().find("1.7900"), std::string::npos) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.RowText(1).substr(0, expected[0].size()), expected[0]);
  // The moment model (the default) takes the height of the file and warns
  // of nothing before the refusal of a run without a terminal.
  const e2e::PipedRun piped = e2e::RunPiped(ARRMODEL_BIN, {"tune", "BAD.DAT"}, dir.Path());
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err.find("This mode needs a terminal"), 0u) << piped.err;
  // A reflector of 3 m, above 7 lambda/8, is refused where it stands.
  dir.Write("BAD.DAT", " 146 , .005 , 13 , .1 , 3 \r\n 0, .3, .6\r\n 3, 1, .26\r\n .6, .6, .6\r\n");
  const e2e::PipedRun refused = e2e::RunPiped(ARRMODEL_BIN, {"tune", "BAD.DAT"}, dir.Path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.find("Error: Bad input: BAD.DAT line 3, item 1: found \"3\", expected the length of element 1"),
            0u)
      << refused.err;
}

}  // namespace
