// The entry points of the fuzz targets (tests/fuzz) under gtest: the seed
// inputs, hostile inputs of every reader, and every input a fuzzer once
// found a fault with, each with the outcome it must have.  A crash, a
// sanitizer report or an exception other than a fault or a program end
// fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/fuzz/fuzz_entries.h"
#include "tests/fuzz/optimise_entries.h"

namespace {

using fuzzentry::Outcome;
using base::Fault;

using Entry = Outcome (*)(const std::uint8_t*, std::size_t);

Outcome RunEntry(Entry entry, const std::string& bytes) {
  fuzzentry::ScratchDir scratch;
  return entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadSource(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The row text of a screen (1-based), from the entry's final screen.
std::string Row(const Outcome& o, int row) {
  std::istringstream in(o.screen);
  std::string line;
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

struct Case {
  const char* name;
  Entry entry;
  std::string input;
  Outcome::Kind kind;
  Fault fault = Fault::PastEnd;  // for Fault outcomes
  int status = 0;                // for End outcomes
  int row = 0;                   // for End outcomes with a message: where it stands
  std::string text = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kHeader =
    "Yagi Elevation Pattern at   0.0 deg Azimuth\r\nF = 146 MHz\r\nTake-Off Angle (deg)\r\nGain (dBi)\r\n"
    "  Angle   Gain   Zero Line\r\n";

std::string CurveFile(int curveCount, const std::string& records) {
  return ".65,.7,11,5,1,1,2,1," + std::to_string(curveCount) + ",1,1,1,1,ON\r\n" + kHeader + records;
}

std::vector<Case> Cases() {
  using K = Outcome::Kind;
  const std::string b0(1, '\0'), b1(1, '\1');
  return {
      // Item readers.
      {"ItemsEmpty", fuzzentry::ItemStream, "", K::Fault, Fault::PastEnd},
      {"ItemsCtrlZFirst", fuzzentry::ItemStream, b0 + "\x1a 1,2", K::Fault, Fault::PastEnd},
      {"ItemsUnclosedQuote", fuzzentry::ItemStream, "\xff\"" + std::string(1000, 'q'), K::Fault, Fault::PastEnd},
      // 255 digits are one item (1E254), the rest the next ones.
      {"ItemsLongNumber", fuzzentry::ItemStream, b0 + std::string(600, '9'), K::Fault, Fault::PastEnd},
      {"ItemsHugeExponent", fuzzentry::ItemStream, b0 + "1E400", K::Fault, Fault::Overflow},
      {"ItemsTinyExponent", fuzzentry::ItemStream, b0 + "1E-400", K::Fault, Fault::PastEnd},
      // Array file (the reader on its own; the whole program is in the e2e tests).
      {"ArrayEmpty", fuzzentry::ArrayFile, "", K::Ok},
      {"ArrayOnlyBlanks", fuzzentry::ArrayFile, "     ", K::Fault, Fault::PastEnd},
      {"ArrayN32767", fuzzentry::ArrayFile, "146 0 1 10 32767 ", K::Fault, Fault::BadInput},
      {"ArrayNaNLikeText", fuzzentry::ArrayFile, "nan,inf,1,1,1,0,1,1", K::Fault, Fault::BadInput},
      {"ArrayTinyFrequency", fuzzentry::ArrayFile, "1E-300,0,1,10,1,0,1,1", K::End, {}, 1, 10,
       "                     Error in Element Diameter Data ..."},
      // XY plot.
      {"XyCurveCount0", fuzzentry::XyPlotFile, CurveFile(0, " 0 1\r\n 1 2\r\n"), K::End, {}, 1, 10,
       "                   WARNING!  Curve count must be 1 to 6."},
      {"XyCurveCount7", fuzzentry::XyPlotFile, CurveFile(7, " 0 1 1 1 1 1 1 1\r\n"), K::End, {}, 1, 10,
       "                   WARNING!  Curve count must be 1 to 6."},
      {"XyNoRecords", fuzzentry::XyPlotFile, CurveFile(2, ""), K::End, {}, 1, 10,
       "                   WARNING!  Error in X data."},
      {"XyNotMonotonic", fuzzentry::XyPlotFile, CurveFile(1, " 10 1\r\n 0 2\r\n"), K::End, {}, 1, 10,
       "                   WARNING!  X data are not monotonic."},
      {"XyRecordCut", fuzzentry::XyPlotFile, CurveFile(2, " 0 1 1\r\n 1 2"), K::Fault, Fault::PastEnd},
      {"XyFlatCurve", fuzzentry::XyPlotFile, CurveFile(1, " 0 5\r\n 1 5\r\n 2 5\r\n"), K::Ok},
      {"XyHugeValues", fuzzentry::XyPlotFile, CurveFile(1, " -1E300 1E300\r\n 1E300 -1E300\r\n"), K::Fault,
       Fault::InvalidOperation},  // the axis numbers in exponent form leave 22 decimals for the next one
      {"XyOneRecord", fuzzentry::XyPlotFile, CurveFile(1, " 3 4\r\n"), K::End, {}, 1, 10,
       "                   WARNING!  Error in X data."},
      {"XyTextOnly", fuzzentry::XyPlotFile, "junk", K::Fault, Fault::PastEnd},
      // Polar plot.
      {"PolarNoRecords", fuzzentry::PolarPlotFile, b0 + CurveFile(2, ""), K::End, {}, 1, 10,
       "                   WARNING!  No pattern data in ELEVPATT.DAT."},
      {"PolarShortHeader", fuzzentry::PolarPlotFile, b1 + "1,2,3\r\n", K::Fault, Fault::PastEnd},
      {"PolarFlat", fuzzentry::PolarPlotFile, b1 + CurveFile(2, " 0 3 0\r\n 90 3 0\r\n 180 3 0\r\n"), K::Ok},
      {"PolarHugeRange", fuzzentry::PolarPlotFile, b0 + CurveFile(2, " 0 -1E30 0\r\n 90 1E30 0\r\n"), K::Fault,
       Fault::Overflow},
      // HDWRE.CFG.
      {"HdwreEmpty", fuzzentry::HardwareConfigFile, b0, K::Fault, Fault::PastEnd},
      {"HdwreShort", fuzzentry::HardwareConfigFile, b0 + "9,640", K::Fault, Fault::PastEnd},
      {"HdwreMode99", fuzzentry::HardwareConfigFile, b0 + "99,640,350", K::Fault, Fault::Unsupported},
      {"HdwreWidth40000", fuzzentry::HardwareConfigFile, b0 + "9,40000,350", K::Fault, Fault::Overflow},
      {"HdwreWidth30000Xy", fuzzentry::HardwareConfigFile, b0 + "9,30000,350", K::Ok},
      {"HdwreWidth30000Polar", fuzzentry::HardwareConfigFile, b1 + "9,30000,350", K::Ok},
      {"HdwreZeroSizeXy", fuzzentry::HardwareConfigFile, b0 + "9,0,0", K::Ok},
      {"HdwreZeroSizePolar", fuzzentry::HardwareConfigFile, b1 + "9,0,0", K::Ok},
      {"HdwreNegativeSize", fuzzentry::HardwareConfigFile, b1 + "12,-640,-480", K::Ok},
      // GAUSS32.DAT.
      {"GaussEmpty", fuzzentry::GaussFile, "", K::Fault, Fault::PastEnd},
      {"GaussZeros", fuzzentry::GaussFile, std::string(64, ','), K::End, {}, 1, 0,
       "                   WARNING!  Error in GAUSS Routine."},
      // CHECKMOD.TXT.
      {"CheckmodEmpty", fuzzentry::CheckmodFile, "", K::Fault, Fault::PastEnd},
      {"CheckmodBlanks", fuzzentry::CheckmodFile, "    ", K::Fault, Fault::PastEnd},
      {"CheckmodOn", fuzzentry::CheckmodFile, "ON\r\n", K::Ok},
      // The optimiser's result and limits files.
      {"ResultEmpty", fuzzentry::ResultFile, "", K::Fault, Fault::BadInput},
      {"ResultHeadingOnly", fuzzentry::ResultFile, "arrmodel optimise result 2\r\n", K::Fault, Fault::BadInput},
      {"ResultLongCounts", fuzzentry::ResultFile,
       "arrmodel optimise result 2\nkey 0000000000000000\nsetup 0000000000000000\nidentity x\ngoals - - - worst-gain\n"
       "seed 99999999999999999999999\n",
       K::Fault, Fault::BadInput},
      {"LimitsNaN", fuzzentry::LimitsFile, "2 length nan nan\n", K::Fault, Fault::BadInput},
      {"LimitsHuge", fuzzentry::LimitsFile, "all position -1e308 1e308\n", K::Fault, Fault::BadInput},
      {"LimitsEmpty", fuzzentry::LimitsFile, "", K::Ok},
      {"LimitsElementMinusInf", fuzzentry::LimitsFile, "#\r\n-inf length 0.96 1.02\r\n", K::Fault, Fault::BadInput},
      {"LimitsElementNaN", fuzzentry::LimitsFile, "nan length 0.96 1.02\n", K::Fault, Fault::BadInput},
      // The strict reader of the modes.
      {"StrictTabs", fuzzentry::StrictArrayFile, "146\t0\t1\t10\t1\n0\n1\n.6\n", K::Ok},
      {"StrictCountOfNines", fuzzentry::StrictArrayFile, "146 0 1 10 " + std::string(400, '9'), K::Fault,
       Fault::BadInput},
      {"StrictEmptyFile", fuzzentry::StrictArrayFile, "", K::Fault, Fault::BadInput},
      // Line editor.
      {"LineNoKeys", fuzzentry::LineEditor, "", K::Fault, Fault::EndOfInput},
      {"LineLong", fuzzentry::LineEditor, "\x58" + std::string(1000, 'a') + "\r" + std::string(300, '\x7f') + "\r",
       K::Fault, Fault::EndOfInput},
      {"LineEscapes", fuzzentry::LineEditor, "\x98\x1b[\x1b[[\x1bO\x1b[1;5\x1b\x1b\r\x1b[99~\r", K::Fault,
       Fault::EndOfInput},
  };
}

class FuzzRegression : public ::testing::TestWithParam<Case> {};

TEST_P(FuzzRegression, HasItsOutcome) {
  const Case& c = GetParam();
  Outcome o = RunEntry(c.entry, c.input);
  ASSERT_EQ(o.kind, c.kind) << o.message << "\n" << o.screen;
  if (c.kind == Outcome::Fault) {
    EXPECT_EQ(o.fault, c.fault) << o.message;
  }
  if (c.kind == Outcome::End) {
    EXPECT_EQ(o.status, c.status);
    if (c.row) {
      EXPECT_EQ(Row(o, c.row).substr(0, c.text.size()), c.text) << o.screen;
    } else {
      EXPECT_NE(o.screen.find(c.text.substr(c.text.find_first_not_of(' '))), std::string::npos) << o.screen;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fuzz targets by the folder names of their seeds and findings.
const std::pair<const char*, Entry> kTargets[] = {
    {"item_stream", fuzzentry::ItemStream},   {"array_file", fuzzentry::ArrayFile},
    {"xy_plot", fuzzentry::XyPlotFile},       {"polar_plot", fuzzentry::PolarPlotFile},
    {"pol_plot_cfg", fuzzentry::PolarScaleFile}, {"hdwre_cfg", fuzzentry::HardwareConfigFile},
    {"gauss32", fuzzentry::GaussFile},        {"checkmod", fuzzentry::CheckmodFile},
    {"line_editor", fuzzentry::LineEditor},   {"whole_run", fuzzentry::WholeRun},
    {"result_file", fuzzentry::ResultFile},   {"limits_file", fuzzentry::LimitsFile},
    {"strict_array_file", fuzzentry::StrictArrayFile},
};

// Every seed of the fuzz corpora runs through its entry without a finding;
// the seeds are valid files and give a normal outcome.
TEST(FuzzSeeds, RunCleanly) {
  const std::filesystem::path seeds = std::filesystem::path(ARR_SOURCE_DIR) / "tests/fuzz/seeds";
  int count = 0;
  for (const auto& [dir, entry] : kTargets) {
    for (const auto& e : std::filesystem::directory_iterator(seeds / dir)) {
      Outcome o = RunEntry(entry, ReadSource(e.path()));
      ++count;
      const std::string what = std::string(dir) + "/" + e.path().filename().string();
      // Item streams and typed lines always end at the end of their input.
      if (std::string(dir) == "item_stream") {
        EXPECT_EQ(o.kind, Outcome::Fault) << what;
      } else if (std::string(dir) == "line_editor") {
        EXPECT_EQ(o.fault, Fault::EndOfInput) << what;
      } else if (std::string(dir) == "whole_run") {
        // Enter at "Another Run?" starts a second run, whose file prompt
        // gets an empty name (a missing file) and then no more keys.
        EXPECT_EQ(o.kind, Outcome::Fault) << what << "\n" << o.screen;
        EXPECT_EQ(o.fault, Fault::EndOfInput) << o.message;
      } else {
        EXPECT_EQ(o.kind, Outcome::Ok) << what << ": " << o.message << "\n" << o.screen;
      }
    }
  }
  EXPECT_GT(count, 0);
}

// Every input kept from a fuzzer finding (tests/fuzz/findings/<target>/*)
// runs without a crash or a sanitizer report.
TEST(FuzzFindings, RunWithoutAFinding) {
  const std::filesystem::path findings = std::filesystem::path(ARR_SOURCE_DIR) / "tests/fuzz/findings";
  for (const auto& [dir, entry] : kTargets) {
    if (!std::filesystem::is_directory(findings / dir)) continue;
    for (const auto& e : std::filesystem::directory_iterator(findings / dir)) (void)RunEntry(entry, ReadSource(e.path()));
  }
}

}  // namespace

namespace {

// Names typed at the file prompt that are no array file at all.
class OddArrayFileName : public ::testing::Test {
 protected:
  fuzzentry::ScratchDir scratch;
  platform::VirtualPlatform vp;
  void SetUp() override { platform::SetCurrent(&vp); }
  void TearDown() override { platform::SetCurrent(nullptr); }
};

// A pipe would block the program when opened, and a device must never be
// deleted as an "empty file": both count as missing and stay.
TEST_F(OddArrayFileName, PipeIsMissingAndIsNotDeleted) {
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  base::ArraySpec spec;
  EXPECT_EQ(analysis::ReadArrayFile("PIPE.DAT", spec), analysis::ReadOutcome::Missing);
  EXPECT_EQ(vp.RowText(12).substr(29, 19), "Error Opening File!");
  EXPECT_TRUE(std::filesystem::is_fifo("PIPE.DAT"));
}

// Reading a huge file whole would take all the memory: it is refused.
TEST_F(OddArrayFileName, HugeFileIsRefused) {
  { std::ofstream("HUGE.DAT") << " 146 , 0 , 1 , 10 , 2 \r\n"; }
  std::filesystem::resize_file("HUGE.DAT", (64u << 20) + 1);  // sparse: the rest is NUL bytes
  base::ArraySpec spec;
  try {
    analysis::ReadArrayFile("HUGE.DAT", spec);
    ADD_FAILURE() << "no fault";
  } catch (const base::ProgramFault& f) {
    EXPECT_EQ(f.Message(), "Error: Bad input: HUGE.DAT: the file is larger than 64 MiB");
  }
}

}  // namespace

namespace {

// A result file whose writing a fault cuts short is not left behind.
TEST(PartlyWrittenFile, IsRemovedWhenAFaultCutsItShort) {
  fuzzentry::ScratchDir scratch;
  try {
    platform::OutFile out("IB_AMPL.DAT");
    out.WriteLine(".65,.7,1,5,1,1,0,1,2,1,1,1,1,ON");
    base::RaiseFault(Fault::EndOfInput, "no more keys");
  } catch (const base::ProgramFault&) {
  }
  EXPECT_FALSE(std::filesystem::exists("IB_AMPL.DAT"));
  {
    platform::OutFile out("IB_AMPL.DAT");
    out.WriteLine("complete");
    out.Close();
  }
  EXPECT_TRUE(std::filesystem::exists("IB_AMPL.DAT"));
}

}  // namespace
