// The terminal habits of the analysis program on a pseudo-terminal: what it
// asks the terminal and how it then shows a plot, the row naming the PNG
// file, Ctrl-Z and fg, a terminal without cursor addressing, and the
// signals that end it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/session_steps.h"
#include "tests/kitty_image.h"

namespace {

using Replies = std::vector<std::pair<std::string, std::string>>;

using test_kitty::KittyImage;

// The plot is on the screen in braille cells (U+2800 to U+28FF).
bool ShowsBraille(const e2e::PtyProgram& p) {
  int cells = 0;
  for (int r = 1; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const std::string t = p.CellAt(r, c).text;
      cells += t.size() == 3 && t[0] == '\xe2' && (t[1] & 0xFC) == ('\xa0' & 0xFC);
    }
  }
  return cells > 100;
}

struct PlotCase {
  const char* name;
  Replies replies;  // empty: the emulator answers for itself (no sixels, no kitty)
  const char* protocol;
};

class PlotOnTheTerminal : public ::testing::TestWithParam<PlotCase> {};

// The first plot as each terminal gets it; the row under it names the file.
TEST_P(PlotOnTheTerminal, ShownAndNamed) {
  const PlotCase& c = GetParam();
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.replies = c.replies;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(e2e::UpToTheReport(p));
  const std::size_t before = p.Output().size();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "IB_AMPL.PNG saved", e2e::kSlowMs)) << p.ScreenText();
  p.Pump(300);
  const std::string sent = p.Output().substr(before);
  const std::string protocol = c.protocol;
  if (protocol == "kitty") {
    const std::string png = dir.Read("IB_AMPL.PNG");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(KittyImage(sent), png);  // the file's bytes, not raw pixels
  } else if (protocol == "sixels") {
    EXPECT_NE(sent.find("\x1bP"), std::string::npos);
  } else {
    EXPECT_TRUE(ShowsBraille(p)) << p.ScreenText();
  }
  EXPECT_EQ(p.RowText(25).substr(17), std::string(63, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PlotOnTheTerminal,
    ::testing::Values(PlotCase{"Cells", {}, "symbols"},
                      PlotCase{"Sixel", {{"\x1b[c", "\x1b[?62;4;22c"}}, "sixels"},
                      PlotCase{"Kitty", {{"a=q", "\x1b_Gi=31;OK\x1b\\"}, {"\x1b[c", "\x1b[?62;22c"}}, "kitty"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-Z gives the terminal back as it was; fg takes raw mode again and
// draws the screen again (here after someone else cleared it).
class CtrlZ : public ::testing::TestWithParam<bool> {};

TEST_P(CtrlZ, SuspendsAndResumes) {
  const bool atPlot = GetParam();
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.jobControl = true;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  int row = 22, col = 36;
  std::string text = "Any key ...";
  if (atPlot) {
    ASSERT_TRUE(e2e::UpToTheReport(p));
    p.Send(" ");
    row = 25;
    col = 1;
    text = "IB_AMPL.PNG saved";
  }
  ASSERT_TRUE(p.WaitForTextAt(row, col, text, e2e::kSlowMs)) << p.ScreenText();
  p.Pump(200);
  ASSERT_FALSE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  p.Send("\x1a");
  ASSERT_TRUE(p.WaitStopped());
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes())) << "cooked while stopped";
  EXPECT_TRUE(p.CursorVisible());
  p.FeedEmulator("\x1b[H\x1b[2J");
  ASSERT_NE(p.TextAt(row, col, static_cast<int>(text.size())), text);
  p.Resume();
  ASSERT_TRUE(p.WaitForTextAt(row, col, text)) << p.ScreenText();
  EXPECT_FALSE(e2e::SameModes(p.ModesAtStart(), p.Modes())) << "raw again";
  // The plot comes back whole, and the keys work as before.
  p.Send(" ");
  if (atPlot) {
    EXPECT_TRUE(ShowsBraille(p)) << p.ScreenText();
    EXPECT_TRUE(p.WaitForTextAt(25, 1, "IB_PHASE.PNG saved", e2e::kSlowMs)) << p.ScreenText();
  } else {
    EXPECT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? ")) << p.ScreenText();
  }
}

INSTANTIATE_TEST_SUITE_P(Places, CtrlZ, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "AtAPlot" : "AtTheTitle"); });

// The braille cells of the picture reach column col (from 1).
bool BrailleBeyond(const e2e::PtyProgram& p, int col) {
  for (int r = 1; r <= p.Rows(); ++r) {
    const std::string t = p.CellAt(r, col).text;
    if (t.size() == 3 && t[0] == '\xe2' && (t[1] & 0xFC) == ('\xa0' & 0xFC)) return true;
  }
  return false;
}

// A resize while a plot waits draws the plot again for the new size, its
// name row under it; the key still ends the plot.
TEST(PlotResize, DrawnAgainForTheNewSize) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(e2e::UpToTheReport(p));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "IB_AMPL.PNG saved", e2e::kSlowMs)) << p.ScreenText();
  p.Pump(200);
  p.Resize(50, 160);
  ASSERT_TRUE(p.WaitForTextAt(50, 1, "IB_AMPL.PNG saved")) << p.ScreenText();
  EXPECT_TRUE(BrailleBeyond(p, 120)) << p.ScreenText();
  EXPECT_NE(p.RowText(25).substr(0, 17), "IB_AMPL.PNG saved");
  p.Resize(25, 80);
  ASSERT_TRUE(p.WaitForTextAt(25, 1, "IB_AMPL.PNG saved")) << p.ScreenText();
  p.Send(" ");
  EXPECT_TRUE(p.WaitForTextAt(25, 1, "IB_PHASE.PNG saved", e2e::kSlowMs)) << p.ScreenText();
}

// Ctrl-C or Ctrl-Z during a plot in a window taller than 25 rows: the
// cursor goes below the picture and its name row first, so that the message
// or the shell's prompt does not land on the picture.
class BelowThePicture : public ::testing::TestWithParam<bool> {};

TEST_P(BelowThePicture, CursorBelowTheNameRow) {
  const bool suspend = GetParam();
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.rows = 50;
  o.cols = 160;
  o.jobControl = suspend;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(e2e::UpToTheReport(p));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForTextAt(50, 1, "IB_AMPL.PNG saved", e2e::kSlowMs)) << p.ScreenText();
  p.Pump(200);
  int nameRow = 0, messageRow = 0;
  auto find = [&] {
    for (int r = 1; r <= 50; ++r) {
      if (p.RowText(r).rfind("IB_AMPL.PNG saved", 0) == 0) nameRow = r;
      if (p.RowText(r).rfind("Stopped by SIGINT", 0) == 0) messageRow = r;
    }
  };
  if (suspend) {
    p.Send("\x1a");
    ASSERT_TRUE(p.WaitStopped());
    find();
    EXPECT_GT(p.CursorRow(), nameRow) << p.ScreenText();
    EXPECT_EQ(p.CursorCol(), 1);
    p.Resume();
    ASSERT_TRUE(p.WaitForTextAt(50, 1, "IB_AMPL.PNG saved")) << p.ScreenText();
    p.Pump(200);
  }
  p.Send("\x03");
  EXPECT_EQ(p.WaitExit(), 130);
  find();
  ASSERT_GT(nameRow, 0) << p.ScreenText();
  EXPECT_GT(messageRow, nameRow) << p.ScreenText();
  e2e::ExpectRestored(p);
}

INSTANTIATE_TEST_SUITE_P(Ways, BelowThePicture, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "CtrlZThenCtrlC" : "CtrlC"); });

// A pasted file name with its line break (a CR LF clipboard: CR CR) answers
// the file prompt only; bracketed paste is on while the program runs and off
// when it ends.
TEST(BracketedPaste, OnePasteAnswersOnePrompt) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(e2e::UpToTheFilePrompt(p));
  EXPECT_NE(p.Output().find("\x1b[?2004h"), std::string::npos);
  p.Send("\x1b[200~YAGI12.DAT\r\r\x1b[201~");
  ASSERT_TRUE(p.WaitForTextAt(10, 1, "Any key ...")) << p.ScreenText();
  p.Pump(1000);
  EXPECT_EQ(p.TextAt(10, 1, 11), "Any key ...") << p.ScreenText();  // the environment page waits
  EXPECT_NE(p.TextAt(24, 1, 11), "Any key ...") << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForTextAt(24, 1, "Any key ...")) << p.ScreenText();
  p.Signal(SIGINT);
  EXPECT_EQ(p.WaitExit(), 130);
  const std::string& out = p.Output();
  EXPECT_GT(out.rfind("\x1b[?2004l"), out.rfind("\x1b[?2004h"));
  e2e::ExpectRestored(p);
}

// Ctrl-Z typed while the program still waits for the terminal's answers at
// start-up (here the "answer" to the attribute query is the Ctrl-Z itself):
// the program stops with the terminal as it was, and fg brings the title.
TEST(CtrlZAtStart, WhileAskingTheTerminal) {
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.jobControl = true;
  o.replies = {{"\x1b[c", "\x1a"}};
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  ASSERT_TRUE(p.WaitStopped());
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes())) << "cooked while stopped";
  p.Resume();
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ...", e2e::kSlowMs)) << p.ScreenText();
  EXPECT_FALSE(e2e::SameModes(p.ModesAtStart(), p.Modes())) << "raw again";
}

// Without cursor addressing the program writes no escape sequence: one
// line, status 2.  Piped output does not need the terminal and runs.
class NoCursorAddressing : public ::testing::TestWithParam<const char*> {};

TEST_P(NoCursorAddressing, OneLineAndStatusTwo) {
  e2e::WorkDir dir;
  e2e::PtyProgram::Options o;
  o.env = {GetParam()};
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  EXPECT_EQ(p.WaitExit(), 2);
  EXPECT_NE(p.Output().find("This program needs a terminal with cursor addressing; TERM is "), std::string::npos)
      << p.Output();
  EXPECT_EQ(p.Output().find('\x1b'), std::string::npos);
  EXPECT_TRUE(e2e::SameModes(p.ModesAtStart(), p.Modes()));

  e2e::PipedRun r = e2e::RunPiped(ARRDSIGN_BIN, dir.Path(), "", 30000, {GetParam()});
  EXPECT_EQ(r.status, 1);  // its keys ran out at the title
  EXPECT_NE(r.err.find("Error: End of scripted input"), std::string::npos) << r.err;
  EXPECT_GE(r.out.size(), 25u * 81u);
}

INSTANTIATE_TEST_SUITE_P(Terms, NoCursorAddressing, ::testing::Values("TERM=dumb", "TERM", "TERM="),
                         [](const auto& info) {
                           const std::string t = info.param;
                           return t == "TERM=dumb" ? std::string("Dumb") : t == "TERM" ? std::string("Unset")
                                                                                       : std::string("Empty");
                         });

// Signals whose default would end the program (some with a core dump)
// restore the terminal and exit with 128 + the signal.
class OtherSignals : public ::testing::TestWithParam<int> {};

TEST_P(OtherSignals, RestoreAndExit) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path());
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  ASSERT_FALSE(e2e::SameModes(p.ModesAtStart(), p.Modes()));
  p.Signal(GetParam());
  EXPECT_EQ(p.WaitExit(), 128 + GetParam());
  e2e::ExpectRestored(p);
}

INSTANTIATE_TEST_SUITE_P(Signals, OtherSignals,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGPWR, SIGVTALRM, SIGPROF),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
