// Bad input and signals on a pseudo-terminal: every case ends with its own
// message at its position, or with one clear error line and a
// non-zero status, and always with the terminal modes as they were before
// the program started.  Signals end the program with 128 + the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/session_steps.h"

namespace {

// One row more than the program's screen, so that the line break after the
// program's last row does not scroll its messages away from their rows.
e2e::PtyProgram::Options TallTerminal() {
  e2e::PtyProgram::Options o;
  o.rows = 26;
  return o;
}

using e2e::ExpectRestored;
using e2e::kSlowMs;
using e2e::UpToTheFilePrompt;
using e2e::UpToTheReport;

// Reserves the full size first, since the callers build about a megabyte: 21 bytes of notes times
// 50000 and 3 bytes of ones times 350000 both make 1050000 bytes. With times 0 the result is
// empty.
std::string Repeat(const std::string& s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// Bytes of every value in a scrambled order, with no Ctrl-Z in the first
// kilobyte (so the junk is read, not cut short at once).
std::string BinaryJunk() {
  std::string s;
  // The fixed seed gives the same bytes in each run. The BinaryJunk case expects one exact fault
  // text, so another seed may call for another expected text.
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) {
    // Unsigned arithmetic, because the product overflows: it wraps by definition, where a signed
    // int would be undefined.
    x = x * 1103515245u + 12345u;
    // Takes bits 16 to 23, as the low bits of this kind of generator repeat after short periods.
    char c = static_cast<char>((x >> 16) & 0xFF);
    if (i < 1024 && c == 26) c = 'Z';
    s += c;
  }
  return s;
}

// ---------------------------------------------------------------- array files

struct ArrayCase {
  const char* name;
  std::string content;
  // Message is a text at a fixed place and then status 1; FaultLine is a text anywhere and then
  // status 1. AskedAgain shows an error and the file prompt in the same run, and Accepted shows
  // the text on the echo page. The last two leave the program running, so the test has to end it.
  enum Expect { Message, FaultLine, AskedAgain, Accepted } expect;
  std::string text;  // the message, the fault line, or a line of the echo page
  // AskedAgain uses the place and the beeps too. A FaultLine is searched for on the whole screen,
  // so its cases leave these at 0.
  int row = 0, col = 0;  // Message and Accepted: where the text stands
  int beeps = 0;         // Message: the beeps before it
};

// GoogleTest calls this when it prints the parameter, so a failure shows the case name instead of
// the bytes of the struct.
void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

// Three rows of two values, which fit a first line whose fifth item, the number of elements, is 2.
// The N cases put another count in front of the same rows, so that the count is what fails.
const std::string kLine2 = " 0, .5\r\n 1, 1\r\n .5, .5\r\n";  // two good elements at 146 MHz

std::vector<ArrayCase> ArrayCases() {
  // The number of elements 91 fits 16 bits and fails the range 1 to 90, while 40000 is above 32767
  // and fails as an overflow instead. 1E400 is too large for a double and is a fault, but 1E-400
  // is taken as 0. SpacingError repeats .5 in its first row, and DiameterError has 30 in its
  // third. Short holds 5 of the 9 values that three elements need.
  return {
      {"Missing", "", ArrayCase::AskedAgain, "Error Opening File!", 12, 30, 1},
      {"Empty", "", ArrayCase::AskedAgain, "Error Opening File!", 12, 30, 1},
      {"Short", " 146 , 0 , 1 , 10 , 3 \r\n 0, .5, 1\r\n 1, .95\r\n", ArrayCase::FaultLine,
       "Error: Input past end of file: BAD.DAT"},
      {"SpacingError", " 146 , 0 , 1 , 10 , 3 \r\n 0, .5, .5\r\n 1, .95, .9\r\n .5, .5, .5\r\n", ArrayCase::Message,
       "Error in Element Spacing Data ...", 10, 22, 2},
      {"DiameterError", " 146 , .005 , 13 , 10 , 2 \r\n 0, .5\r\n 1, 1\r\n 30, .5\r\n", ArrayCase::Message,
       "Error in Element Diameter Data ...", 10, 22, 2},
      {"N0", " 146 , 0 , 1 , 10 , 0 \r\n", ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the number of elements is 0; it must be 1 to 90"},
      {"NMinus3", " 146 , 0 , 1 , 10 , -3 \r\n" + kLine2, ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the number of elements is -3; it must be 1 to 90"},
      {"N91", " 146 , 0 , 1 , 10 , 91 \r\n" + kLine2, ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the number of elements is 91; it must be 1 to 90"},
      {"N40000", " 146 , 0 , 1 , 10 , 40000 \r\n" + kLine2, ArrayCase::FaultLine, "Error: Overflow: 16-bit integer"},
      {"F0", " 0 , 0 , 1 , 10 , 2 \r\n" + kLine2, ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the frequency must be above 0 MHz"},
      {"FMinus146", " -146 , 0 , 1 , 10 , 2 \r\n" + kLine2, ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the frequency must be above 0 MHz"},
      {"BinaryJunk", BinaryJunk(), ArrayCase::FaultLine,
       "Error: Bad input: BAD.DAT: the number of elements is 0; it must be 1 to 90"},
      {"OneMegabyteOfNotes", " 146 , 0 , 1 , 10 , 2 \r\n" + kLine2 + Repeat("notes, notes, notes\r\n", 50000),
       ArrayCase::Accepted, "   Frequency =  146  MHz", 3, 1},
      {"OneMegabyteOfOnes", Repeat(" 1,", 350000), ArrayCase::Accepted, "   Number of Elements  =  1 ", 7, 1},
      {"Number1E400", " 1E400 , 0 , 1 , 10 , 2 \r\n" + kLine2, ArrayCase::FaultLine,
       "Error: Overflow: number out of range: 1E400"},
      {"Number1EMinus400", " 146 , 1E-400 , 1 , 10 , 2 \r\n" + kLine2, ArrayCase::Accepted,
       "   Ground Conductivity =  0  mhos/m", 4, 1},
  };
}

class BadArrayFile : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(BadArrayFile, EndsWithItsMessageOrFaultLineOrIsAccepted) {
  const ArrayCase& c = GetParam();
  e2e::WorkDir dir;
  // The name decides, as Missing and Empty both have empty content. A renamed Missing case would
  // be given a file.
  const bool missing = std::string(c.name) == "Missing";
  if (!missing) dir.Write("BAD.DAT", c.content);
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TallTerminal());
  ASSERT_TRUE(UpToTheFilePrompt(p));
  // Counted at the prompt, so that beeps made on the way there do not enter the difference checked
  // below.
  const int bellsBefore = p.Bells();
  p.Send("BAD.DAT\r");

  switch (c.expect) {
    case ArrayCase::Message:
      ASSERT_TRUE(p.WaitForTextAt(c.row, c.col, c.text)) << p.ScreenText();
      EXPECT_EQ(p.WaitExit(), 1);
      EXPECT_EQ(p.Bells() - bellsBefore, c.beeps);
      // Looks again after the exit, because the last output of the program could have scrolled or
      // overwritten the message. This is where the extra row of TallTerminal matters.
      EXPECT_EQ(p.TextAt(c.row, c.col, static_cast<int>(c.text.size())), c.text) << p.ScreenText();
      break;
    case ArrayCase::FaultLine:
      ASSERT_TRUE(p.WaitForText(c.text)) << p.ScreenText();
      EXPECT_EQ(p.WaitExit(), 1);
      break;
    case ArrayCase::AskedAgain:
      ASSERT_TRUE(p.WaitForTextAt(c.row, c.col, c.text)) << p.ScreenText();
      // The prompt again at its place, on the same screen.
      ASSERT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? ")) << p.ScreenText();
      // Compared once the prompt is back, when the beep that goes with the error has had time to
      // arrive.
      EXPECT_EQ(p.Bells() - bellsBefore, c.beeps);
      // Nothing created, nothing removed: an empty file stays as it was.
      EXPECT_EQ(dir.Exists("BAD.DAT"), !missing);
      // The program is waiting for another name and would not end by itself. SIGTERM is 15, so the
      // expected status is 143.
      p.Signal(SIGTERM);
      EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
      break;
    case ArrayCase::Accepted:
      // The heading comes first, so that the row and column below are looked up on the echo page.
      ASSERT_TRUE(p.WaitForTextAt(1, 1, "OPERATING ENVIRONMENT")) << p.ScreenText();
      ASSERT_TRUE(p.WaitForTextAt(c.row, c.col, c.text)) << p.ScreenText();
      p.Signal(SIGTERM);
      EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
      break;
  }
  // Comes after the switch because each branch has waited for the exit by then, and the modes can
  // be judged only after it.
  ExpectRestored(p);
}

// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arrmodel, BadArrayFile, ::testing::ValuesIn(ArrayCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- HDWRE.CFG

struct ConfigCase {
  const char* name;
  bool present;
  std::string content;
  std::string faultLine;  // empty: the plot is drawn and waits for its key
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class BadHardwareConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(BadHardwareConfig, StopsAtTheFirstPlot) {
  const ConfigCase& c = GetParam();
  e2e::WorkDir dir;
  // A default WorkDir comes with the data files, so the missing case has to delete its copy.
  if (c.present)
    dir.Write("HDWRE.CFG", c.content);
  else
    std::filesystem::remove(dir.Path() / "HDWRE.CFG");
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TallTerminal());
  // The report must be reached with each of these files: a bad HDWRE.CFG may not stop the program
  // before its first plot.
  ASSERT_TRUE(UpToTheReport(p));
  p.Send(" ");
  if (c.faultLine.empty()) {
    // Drawn (clipped where it runs off the mode's real screen), then the key wait.
    for (int i = 0; i < 200 && !dir.Exists("IB_AMPL.PNG"); ++i) p.Pump(50);
    // The loop above gives up after 200 rounds of Pump(50), so a plot that was not made fails here
    // instead of hanging the test.
    ASSERT_TRUE(dir.Exists("IB_AMPL.PNG"));
    // Gives the program time to go on from the picture file to its key wait. One that ended by
    // itself meanwhile fails the next check.
    p.Pump(300);
    EXPECT_TRUE(p.Running());
    p.Signal(SIGTERM);
    EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
  } else {
    ASSERT_TRUE(p.WaitForText(c.faultLine)) << p.ScreenText();
    EXPECT_EQ(p.WaitExit(), 1);
    // The fault has to come before the picture is written, so no file may be left behind.
    EXPECT_FALSE(dir.Exists("IB_AMPL.PNG"));
  }
  ExpectRestored(p);
}

// Short has two of the three items. Width30000 keeps mode 9 and enlarges just the width, which is
// clipped and not refused.
INSTANTIATE_TEST_SUITE_P(
    Arrmodel, BadHardwareConfig,
    ::testing::Values(ConfigCase{"Missing", false, "", "Error: File not found: HDWRE.CFG"},
                      ConfigCase{"Short", true, "9,640\r\n", "Error: Input past end of file: HDWRE.CFG"},
                      ConfigCase{"Mode99", true, "99,640,350\r\n", "Error: Unsupported: graphics mode 99"},
                      ConfigCase{"Width30000", true, "9,30000,350\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- GAUSS32.DAT

struct GaussCase {
  const char* name;
  bool checksOn;
  bool truncated;  // else one digit of the first node is changed
};

void PrintTo(const GaussCase& c, std::ostream* os) { *os << c.name; }

class DamagedGaussTable : public ::testing::TestWithParam<GaussCase> {};

TEST_P(DamagedGaussTable, IsReported) {
  const GaussCase& c = GetParam();
  e2e::WorkDir dir;
  std::string table = dir.Read("GAUSS32.DAT");
  ASSERT_FALSE(table.empty());
  if (c.truncated) {
    // Half the length keeps the start of the table readable, so the fault is the early end of the
    // file and not a missing file.
    table.resize(table.size() / 2);
  } else {
    // Finds the first non-zero digit after the first decimal point. Raising it by one turns .048
    // into .058, and a 9 becomes 8, so the length and the format stay the same. Without a point
    // the search starts at npos, finds nothing and stops at the assertion.
    std::size_t d = table.find_first_of("123456789", table.find('.'));
    ASSERT_NE(d, std::string::npos);
    table[d] = table[d] == '9' ? '8' : static_cast<char>(table[d] + 1);
  }
  dir.Write("GAUSS32.DAT", table);
  // This file switches the start-up checks, and with them the moment at which the damage shows.
  dir.Write("CHECKMOD.TXT", c.checksOn ? "ON\r\n" : "OFF\r\n");
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TallTerminal());
  // Only the title is waited for here, since with the checks on the program ends before it asks
  // for a file.
  ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
  p.Send(" ");
  if (c.checksOn && c.truncated) {
    ASSERT_TRUE(p.WaitForText("Error: Input past end of file: GAUSS32.DAT", kSlowMs)) << p.ScreenText();
    EXPECT_EQ(p.WaitExit(), 1);
    // The short table must be noticed before the check announces itself, so this text may not be
    // on the screen.
    EXPECT_EQ(p.ScreenText().find("Checking Quadrature Data"), std::string::npos);
  } else if (c.checksOn) {
    ASSERT_TRUE(p.WaitForTextAt(10, 20, "WARNING!  Error in GAUSS Routine.", kSlowMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitForTextAt(11, 20, "          Execution terminated.")) << p.ScreenText();
    EXPECT_EQ(p.WaitExit(), 1);
  } else {
    // With the checks off the damaged table gets past the start, and the run is taken by hand
    // through the pages up to the calculation.
    ASSERT_TRUE(p.WaitForTextAt(7, 14, "YAGI FILENAME (including extension)? "));
    p.Send("YAGI12.DAT\r");
    ASSERT_TRUE(p.WaitForTextAt(10, 1, "Any key ..."));
    p.Send(" ");
    ASSERT_TRUE(p.WaitForTextAt(24, 1, "Any key ..."));
    p.Send(" ");
    if (c.truncated) {
      // The first routine that integrates finds the file short.
      ASSERT_TRUE(p.WaitForText("Error: Input past end of file: GAUSS32.DAT", kSlowMs)) << p.ScreenText();
      EXPECT_EQ(p.WaitExit(), 1);
    } else {
      // Unchecked, a slightly wrong table goes unnoticed: the run goes on.
      ASSERT_TRUE(p.WaitForText("YAGI INPUT IMPEDANCE", kSlowMs)) << p.ScreenText();
      p.Signal(SIGTERM);
      EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
    }
  }
  ExpectRestored(p);
}

INSTANTIATE_TEST_SUITE_P(Arrmodel, DamagedGaussTable,
                         ::testing::Values(GaussCase{"TruncatedChecksOn", true, true},
                                           GaussCase{"TruncatedChecksOff", false, true},
                                           GaussCase{"WrongDigitChecksOn", true, false},
                                           GaussCase{"WrongDigitChecksOff", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- signals

enum class Place { Title, AssemblyPause, ReportPage, PlotKeyWait, DesignTitle };

struct SignalCase {
  Place place;
  int sig;
};

std::string PlaceName(Place p) {
  switch (p) {
    case Place::Title: return "Title";
    case Place::AssemblyPause: return "AssemblyPause";
    case Place::ReportPage: return "ReportPage";
    case Place::PlotKeyWait: return "PlotKeyWait";
    case Place::DesignTitle: return "DesignTitle";
  }
  return "?";
}

// Any signal but the first two is called SIGHUP, so a fourth one in SignalCases needs a name here,
// or two tests would share a name.
std::string SignalName(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP"; }

void PrintTo(const SignalCase& c, std::ostream* os) { *os << PlaceName(c.place) << "_" << SignalName(c.sig); }

class SignalExit : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalExit, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  const SignalCase& c = GetParam();
  e2e::WorkDir dir;
  const bool design = c.place == Place::DesignTitle;
  // The two programs pause at different places on their title screens, so the design title has its
  // own branch below.
  e2e::PtyProgram p(design ? ARRDSIGN_BIN : ARRMODEL_BIN, dir.Path(), TallTerminal());
  switch (c.place) {
    case Place::Title:
      ASSERT_TRUE(p.WaitForTextAt(22, 36, "Any key ..."));
      break;
    case Place::DesignTitle:
      ASSERT_TRUE(p.WaitForTextAt(15, 34, "Any key ..."));
      break;
    case Place::AssemblyPause:
      ASSERT_TRUE(UpToTheFilePrompt(p));
      p.Send("YAGI12.DAT\r");
      ASSERT_TRUE(p.WaitForTextAt(10, 1, "Any key ..."));
      p.Send(" ");
      ASSERT_TRUE(p.WaitForTextAt(24, 1, "Any key ..."));
      p.Send(" ");
      // This heading shows that the second key was taken, so the signal arrives after the echo
      // pages and not during them.
      ASSERT_TRUE(p.WaitForTextAt(7, 1, "   Self Impedances")) << p.ScreenText();
      break;
    case Place::ReportPage:
      ASSERT_TRUE(UpToTheReport(p));
      break;
    case Place::PlotKeyWait:
      ASSERT_TRUE(UpToTheReport(p));
      p.Send(" ");
      for (int i = 0; i < 200 && !dir.Exists("IB_AMPL.PNG"); ++i) p.Pump(50);
      ASSERT_TRUE(dir.Exists("IB_AMPL.PNG"));
      p.Pump(300);
      break;
  }
  // Makes sure that the status below comes from the signal and not from an earlier end.
  ASSERT_TRUE(p.Running());
  // Without this check a program that left the modes alone would pass ExpectRestored with nothing
  // proved.
  EXPECT_FALSE(e2e::SameModes(p.ModesAtStart(), p.Modes())) << "the program should be in raw mode";
  p.Signal(c.sig);
  // SIGHUP gives 129, SIGINT 130 and SIGTERM 143.
  EXPECT_EQ(p.WaitExit(), 128 + c.sig);
  ExpectRestored(p);
}

std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> v;
  // Four places with three signals make 12 cases, and the design title below makes 13.
  for (Place place : {Place::Title, Place::AssemblyPause, Place::ReportPage, Place::PlotKeyWait})
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) v.push_back({place, sig});
  v.push_back({Place::DesignTitle, SIGINT});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Programs, SignalExit, ::testing::ValuesIn(SignalCases()), [](const auto& info) {
  return PlaceName(info.param.place) + "_" + SignalName(info.param.sig);
});

}  // namespace

namespace {

// Ctrl-C typed at the keyboard (the terminal turns it into SIGINT), while a
// line is being typed.
TEST(CtrlCKey, AtTheFilePromptRestoresTheTerminal) {
  e2e::WorkDir dir;
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), TallTerminal());
  ASSERT_TRUE(UpToTheFilePrompt(p));
  // Sent without a carriage return, so the line is still open when Ctrl-C arrives.
  p.Send("YAGI");
  p.Pump(200);
  // Byte 3 becomes SIGINT only while the terminal handles its signal characters, so the test also
  // fails if the program's raw mode turns them off.
  p.Send("\x03");
  EXPECT_EQ(p.WaitExit(), 128 + SIGINT);
  ExpectRestored(p);
}

}  // namespace
