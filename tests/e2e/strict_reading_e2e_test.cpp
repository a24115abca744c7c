// Every command-line mode reads its array file strictly, run as the real
// binaries: a bad file is refused with its line and item, status 1, and
// nothing written; the files the programs deliver and write read as the
// interactive program reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/result_text.h"
#include "analysis/array_file.h"
#include "analysis/strict_array_file.h"
#include "tests/e2e/harness.h"
#include "tests/test_support.h"

namespace {

using testing_support::ScopedVirtualPlatform;
using testing_support::ScopedWorkDir;

struct BadFile {
  const char* name;
  std::string bytes;
  std::string error;  // the start of the one line of standard error
};

const std::string kHead = " 146 , .005 , 13 , 10 , 3 \r\n";
const std::string kRest = " 0, .3, .6\r\n 1.03, .98, .9\r\n .6, .6, .6\r\n";

std::vector<BadFile> BadFiles() {
  return {
      {"LetterO", kHead + " 0, .3, .6\r\n 1.03, .95383O5, .9\r\n .6, .6, .6\r\n",
       "Error: Bad input: BAD.DAT line 3, item 2: found \".95383O5\", expected a number, the length of element 2 in m; "
       "a letter O in place of a zero?\n"},
      {"DecimalComma", kHead + " 0, .3, .6\r\n 1,03, .98, .9\r\n .6, .6, .6\r\n",
       "Error: Bad input: BAD.DAT line 3, item 2: found \"03\", expected the length of element 2 in m, 0.2567 to 1.796 "
       "(lambda/8 to 7 lambda/8 at 146 MHz); a decimal comma? \"1,03\" is two items: numbers take a decimal point\n"},
      {"EscapeSequence", kHead + " 0, .3\x1b[2J, .6\r\n 1.03, .98, .9\r\n .6, .6, .6\r\n",
       "Error: Bad input: BAD.DAT line 2, item 2: found \".3\\x1b[2J\", expected a number, the position of element 2 in "
       "m\n"},
      {"PositionsInCentimetres", kHead + " 0, 30, 60\r\n 1.03, .98, .9\r\n .6, .6, .6\r\n",
       "Error: Bad input: BAD.DAT line 2, item 2: found \"30\", expected the position of element 2 in m, at most 5 "
       "wavelengths (10.26 m at 146 MHz) beyond that of element 1 (0 m); it looks like centimetres: positions are in m, "
       "a spacing of 0.3 m\n"},
      {"NumbersAfterTheData", kHead + kRest + " .6\r\n",
       "Error: Bad input: BAD.DAT line 5, item 1: found \".6\", expected nothing more"},
  };
}

// The runs of every mode that reads an array, each with the outputs it
// would write (none of which may appear).
struct ModeRun {
  std::vector<std::string> args;  // BAD.DAT after the mode name
  std::vector<std::string> outputs;
};

std::vector<ModeRun> ModeRuns() {
  return {
      {{"report", "--format", "json", "--out", "R.JSON"}, {"R.JSON"}},
      {{"report", "--model", "emf", "--files", "--plots", "--plot-format", "both", "--out-dir", "files"},
       {"files/IB_AMPL.DAT", "files/ELEVPATT.PNG", "files/AZIMPOLR.SVG"}},
      {{"report", "--model", "both", "--format", "html", "--out", "R.HTML"}, {"R.HTML"}},
      {{"report", "--format", "csv"}, {}},
      {{"sweep", "--from", "144", "--to", "148", "--step", "1", "--plots", "--out-dir", "files"},
       {"files/SWEEPSWR.DAT", "files/SWEEPSWR.PNG"}},
      {{"sweep", "--model", "emf", "--from", "144", "--to", "148", "--step", "1", "--format", "csv", "--out", "S.CSV"},
       {"S.CSV"}},
      {{"nec"}, {}},
      {{"optimise", "--out", "BEST.DAT", "--evaluations", "4", "--pareto", "P.CSV"},
       {"BEST.DAT", "BEST.DAT.result", "P.CSV"}},
      {{"tune"}, {}},
  };
}

TEST(StrictReading, EveryModeRefusesABadFileWhereItStandsAndWritesNothing) {
  e2e::WorkDir dir;
  std::filesystem::create_directory(dir.Path() / "files");
  for (const BadFile& f : BadFiles()) {
    SCOPED_TRACE(f.name);
    dir.Write("BAD.DAT", f.bytes);
    for (const ModeRun& run : ModeRuns()) {
      std::vector<std::string> args = {run.args[0], "BAD.DAT"};
      args.insert(args.end(), run.args.begin() + 1, run.args.end());
      SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] + " " + args.back() : ""));
      const e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, args, dir.Path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.rfind(f.error, 0), 0u) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      // Results on standard output in JSON or CSV carry the error there too.
      const bool noOut = std::find(args.begin(), args.end(), "--out") == args.end();
      const std::string message = r.err.substr(7, r.err.size() - 8);
      if (noOut && std::find(args.begin(), args.end(), "json") != args.end())
        EXPECT_EQ(r.out, "{\"error\": " + base::JsonString(message) + "}\n");
      else if (noOut && std::find(args.begin(), args.end(), "csv") != args.end())
        EXPECT_EQ(r.out, "error\n" + base::CsvText(message) + "\n");
      else
        EXPECT_EQ(r.out, "");
      for (const std::string& out : run.outputs) EXPECT_FALSE(dir.Exists(out)) << out;
    }
    EXPECT_EQ(dir.Read("BAD.DAT"), f.bytes);
  }
}

// What a person or a script types is analysed as meant: a tab-separated
// file gives the report of the same array written with commas, by both
// models.
TEST(StrictReading, TabsSeparateItemsAsCommasDo) {
  e2e::WorkDir dir;
  dir.Write("TABS.DAT", "146\t0.005\t13\t10\t3\n0\t0.3\t0.6\n1.03\t0.98\t0.9\n0.6\t0.6\t0.6\n");
  dir.Write("COMMAS.DAT", kHead + kRest);
  for (const char* model : {"moment", "emf"}) {
    const e2e::PipedRun tabs = e2e::RunPiped(ARRMODEL_BIN, {"report", "TABS.DAT", "--model", model}, dir.Path());
    const e2e::PipedRun commas = e2e::RunPiped(ARRMODEL_BIN, {"report", "COMMAS.DAT", "--model", model}, dir.Path());
    ASSERT_EQ(tabs.status, 0) << tabs.err;
    EXPECT_EQ(tabs.err, commas.err);
    EXPECT_EQ(tabs.out.substr(tabs.out.find('\n')), commas.out.substr(commas.out.find('\n'))) << model;
  }
}

// The delivered sample and every stock design, as the design program
// writes it over ground, in free space and at a low frequency, read as the
// interactive program's reader reads them: so every mode's figures of them
// stand as they were.
TEST(StrictReading, DeliveredAndStockFilesReadAsTheInteractiveReaderReadsThem) {
  e2e::WorkDir dir;
  std::vector<std::string> files = {"YAGI12.DAT"};
  for (int design = 1; design <= 11; ++design)
    for (const auto& [frequency, ground] :
         {std::pair{"144.5", "0.005,13,10"}, std::pair{"432", "0,1,3"}, std::pair{"14.15", "0.03,20,12"}}) {
      const std::string name = "D" + std::to_string(design) + "_" + frequency + ".DAT";
      const e2e::PipedRun w = e2e::RunPiped(
          ARRDSIGN_BIN, {"write", "--design", std::to_string(design), "--frequency", frequency, "--ground", ground, name},
          dir.Path());
      ASSERT_EQ(w.status, 0) << w.err;
      files.push_back(name);
    }
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::string bytes = dir.Read(name);
    const base::Array strict = analysis::ArrayOfStrictText(name, bytes);
    ScopedWorkDir here(false);
    ScopedVirtualPlatform v;
    std::ofstream(name, std::ios::binary) << bytes;
    base::ArraySpec spec;
    base::Array interactive;
    ASSERT_EQ(analysis::ReadArrayFileItems(name, spec, interactive), analysis::ReadOutcome::Ok);
    EXPECT_EQ(strict, interactive);
    EXPECT_TRUE(spec.corrections.empty());
  }
}

}  // namespace
