// The command-line modes as a careless user and a hostile folder meet
// them: outputs named after inputs, data files or each other (by another
// path, a hard link), file names that hold terminal escapes, values beyond
// the reach of the model, and threads the system will not start.  Run as
// the real binaries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// Every file under a folder with its bytes (links as their targets' names).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (fs::is_symlink(e.symlink_status())) {
      files[rel] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return files;
}

// YAGI12.DAT with item `item` of the line `line` (both from 0) replaced.
std::string Yagi12With(const e2e::WorkDir& dir, int line, int item, const std::string& value) {
  std::string text = dir.Read("YAGI12.DAT"), out;
  int l = 0, i = 0;
  bool replaced = false;
  for (std::size_t p = 0; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '\n') ++l, i = 0;
    if (c == ',' && l == line) ++i;
    const bool inItem = l == line && i == item && c != ',' && c != '\r' && c != '\n';
    if (!inItem) {
      out += c;
      continue;
    }
    if (!replaced) out += value;
    replaced = true;
  }
  return out;
}

// A byte that drives a terminal or splits a line: a control character
// other than the line feed, DEL, or a C1 control in UTF-8.
std::string FirstControl(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(s[i + 1]) <= 0x9F;
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1)
      return "byte " + std::to_string(c) + " at " + std::to_string(i) + " in: " + s.substr(i > 40 ? i - 40 : 0, 80);
  }
  return {};
}

e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path(), {}, 60000);
}

// ------------------------------------------------------------ outputs onto inputs

struct ClashCase {
  const char* name;
  bool design;  // arrdsign, else arrmodel
  std::vector<std::string> args;
  std::string message;  // what the usage error says
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

std::vector<ClashCase> ClashCases() {
  const std::vector<std::string> opt = {"optimise", "YAGI12.DAT", "--evaluations", "4"};
  auto optimise = [&](std::vector<std::string> more) {
    std::vector<std::string> a = opt;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const std::vector<std::string> sweep = {"sweep", "YAGI12.DAT", "--from", "146", "--to", "147", "--step", "1"};
  auto swept = [&](std::vector<std::string> more) {
    std::vector<std::string> a = sweep;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  return {
      {"LogOntoArray", false, optimise({"--out", "B.DAT", "--log", "YAGI12.DAT"}),
       "--log 'YAGI12.DAT' is the same file as ARRAY 'YAGI12.DAT': an output must not replace a file the mode reads"},
      {"ParetoOntoArray", false, optimise({"--out", "B.DAT", "--pareto", "YAGI12.DAT"}),
       "--pareto 'YAGI12.DAT' is the same file as ARRAY 'YAGI12.DAT'"},
      {"ParetoOntoBest", false, optimise({"--out", "B.DAT", "--pareto", "B.DAT"}),
       "--pareto 'B.DAT' is the same file as --out 'B.DAT': each output needs a file of its own"},
      {"LogOntoBestResult", false, optimise({"--out", "B.DAT", "--log", "./B.DAT.result"}),
       "--log './B.DAT.result' is the same file as the result file of --out 'B.DAT.result'"},
      {"BestOntoHardLinkOfArray", false, optimise({"--out", "HARD.DAT"}),
       "--out 'HARD.DAT' is the same file as ARRAY 'YAGI12.DAT'"},
      {"BestResultOntoLimits", false, optimise({"--out", "B.DAT", "--limits", "B.DAT.result"}),
       "the result file of --out 'B.DAT.result' is the same file as --limits 'B.DAT.result'"},
      {"ParetoOntoQuadratureTable", false, optimise({"--out", "B.DAT", "--pareto", "sub/../GAUSS32.DAT"}),
       "--pareto 'sub/../GAUSS32.DAT' is the same file as the data file 'GAUSS32.DAT'"},
      {"ReportOntoArray", false, {"report", "YAGI12.DAT", "--format", "json", "--out", "YAGI12.DAT"},
       "--out 'YAGI12.DAT' is the same file as ARRAY 'YAGI12.DAT'"},
      {"ReportOntoQuadratureTable", false, {"report", "YAGI12.DAT", "--format", "json", "--out", "GAUSS32.DAT"},
       "--out 'GAUSS32.DAT' is the same file as the data file 'GAUSS32.DAT'"},
      {"ReportOntoSecondPathOfArray", false, {"report", "YAGI12.DAT", "--out", "sub/../HARD.DAT"},
       "--out 'sub/../HARD.DAT' is the same file as ARRAY 'YAGI12.DAT'"},
      {"ReportOntoArrayReadThroughLink", false, {"report", "VIA.DAT", "--out", "YAGI12.DAT"},
       "--out 'YAGI12.DAT' is the same file as ARRAY 'VIA.DAT'"},
      {"ReportOntoItsOwnCurveFile", false,
       {"report", "YAGI12.DAT", "--files", "--out-dir", "sub", "--out", "sub/ELEVPATT.DAT"},
       "the result file 'sub/ELEVPATT.DAT' is the same file as --out 'sub/ELEVPATT.DAT'"},
      {"CurveFilesOntoArray", false, {"report", "IB_AMPL.DAT", "--files"},
       "the result file 'IB_AMPL.DAT' is the same file as ARRAY 'IB_AMPL.DAT'"},
      {"SweepOntoItsPlot", false, swept({"--plots", "--out", "SWEEPSWR.PNG"}),
       "the result file 'SWEEPSWR.PNG' is the same file as --out 'SWEEPSWR.PNG'"},
      {"SweepOntoPlotConfiguration", false, swept({"--out", "./HDWRE.CFG"}),
       "--out './HDWRE.CFG' is the same file as the data file 'HDWRE.CFG'"},
      {"MergeParetoOntoShard", false, {"optimise-merge", "runs", "--out", "M.DAT", "--pareto", "runs/s.DAT.result"},
       "--pareto 'runs/s.DAT.result' is the same file as the shard result 'runs/s.DAT.result'"},
      {"MergeOntoShard", false, {"optimise-merge", "runs/s.DAT.result", "--out", "runs/s.DAT"},
       "the result file of --out 'runs/s.DAT.result' is the same file as the shard result 'runs/s.DAT.result'"},
      {"DesignOntoHardLinkOfTable", true, {"write", "--design", "1", "--frequency", "146", "TABLE.DAT"},
       "OUTFILE 'TABLE.DAT' is the same file as the data file 'GAUSS32.DAT'"},
  };
}

class OutputOntoInput : public ::testing::TestWithParam<ClashCase> {};

TEST_P(OutputOntoInput, IsAUsageErrorAndNothingIsWritten) {
  const ClashCase& c = GetParam();
  e2e::WorkDir dir;
  fs::create_directory(dir.Path() / "sub");
  fs::create_hard_link(dir.Path() / "YAGI12.DAT", dir.Path() / "HARD.DAT");
  fs::create_hard_link(dir.Path() / "GAUSS32.DAT", dir.Path() / "TABLE.DAT");
  fs::create_symlink("YAGI12.DAT", dir.Path() / "VIA.DAT");
  dir.Write("IB_AMPL.DAT", dir.Read("YAGI12.DAT"));
  fs::create_directory(dir.Path() / "runs");
  ASSERT_EQ(Arrmodel(dir, {"optimise", "YAGI12.DAT", "--out", "runs/s.DAT", "--evaluations", "4"}).status, 0);
  const auto before = Snapshot(dir.Path());

  const e2e::PipedRun r = c.design ? e2e::RunPiped(ARRDSIGN_BIN, c.args, dir.Path()) : Arrmodel(dir, c.args);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputOntoInput, ::testing::ValuesIn(ClashCases()),
                         [](const ::testing::TestParamInfo<ClashCase>& i) { return i.param.name; });

// A merge into the folder of its shards, named one way and then another,
// never reads its own earlier output as a shard; a link under an output's
// name is replaced, as it always was, not refused.
TEST(OutputOntoInput, MergeSkipsItsOwnOutputAndALinkIsNoClash) {
  e2e::WorkDir dir;
  fs::create_directory(dir.Path() / "runs");
  ASSERT_EQ(Arrmodel(dir, {"optimise", "YAGI12.DAT", "--out", "runs/s.DAT", "--evaluations", "4"}).status, 0);
  const e2e::PipedRun first = Arrmodel(dir, {"optimise-merge", "runs", "--out", "runs/M.DAT"});
  ASSERT_EQ(first.status, 0) << first.err;
  const e2e::PipedRun again = Arrmodel(dir, {"optimise-merge", "runs", "--out", "./runs/M.DAT"});
  EXPECT_EQ(again.status, 0) << again.err;
  for (const e2e::PipedRun* r : {&first, &again})
    EXPECT_EQ(r->out.rfind("Optimisation of 1 shard result,", 0), 0u) << r->out;
  EXPECT_EQ(dir.Read("runs/M.DAT"), dir.Read("runs/s.DAT"));

  fs::create_symlink("YAGI12.DAT", dir.Path() / "LINK.TXT");
  const e2e::PipedRun linked = Arrmodel(dir, {"report", "YAGI12.DAT", "--model", "emf", "--out", "LINK.TXT"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "LINK.TXT"));
  EXPECT_EQ(dir.Read("YAGI12.DAT").rfind(" 146 , .005 , 13 , 10 , 12", 0), 0u);
}

// ------------------------------------------------------------ hostile names

// Every mode, given a file name that would retitle and clear the terminal,
// writes nothing to standard output or error that a terminal would take
// as a control: the name is shown escaped as in the error lines.
TEST(HostileName, NoModePrintsItRaw) {
  e2e::WorkDir dir;
  const std::string h = "W\x1b]0;owned\x07\x1b[2J.DAT";
  // A height below lambda/8: the runs of the induced-EMF model warn about
  // it, naming the file.
  dir.Write(h, Yagi12With(dir, 0, 3, " 0.1 "));
  fs::create_directory(dir.Path() / "runs");
  const std::vector<std::vector<std::string>> runs = {
      {"report", h},
      {"report", h, "--model", "emf", "--format", "csv"},
      {"report", h, "--format", "json"},
      {"report", h, "--model", "both", "--format", "html"},
      {"sweep", h, "--from", "146", "--to", "147", "--step", "1"},
      {"sweep", h, "--from", "146", "--to", "147", "--step", "1", "--format", "html"},
      {"nec", h},
      {"tune", h},
      {"optimise", h, "--out", "runs/" + h, "--evaluations", "4"},
      {"optimise", h, "--out", "O.DAT", "--evaluations", "4", "--format", "html"},
      {"optimise-merge", "runs", "--out", h + ".merged"},
      {"report", h, "--out", h},
      {"report", h + ".missing"},
  };
  int warnings = 0;
  for (const auto& args : runs) {
    const e2e::PipedRun r = Arrmodel(dir, args);
    EXPECT_NE(r.status, -1) << args[0];
    EXPECT_EQ(FirstControl(r.out), "") << args[0] << " " << args.size();
    EXPECT_EQ(FirstControl(r.err), "") << args[0] << " " << args.size();
    if (r.err.find("Warning: W\\x1b]0;owned\\x07\\x1b[2J.DAT: height: 0.1 m in the file") != std::string::npos) ++warnings;
  }
  // The runs of the induced-EMF model warn (report --model emf and both):
  // the moment model takes the height of the file.
  EXPECT_EQ(warnings, 2);
  const e2e::PipedRun design = e2e::RunPiped(ARRDSIGN_BIN, {"write", "--design", "1", "--frequency", "146", h + "/x"},
                                             dir.Path());
  EXPECT_EQ(design.status, 1);
  EXPECT_EQ(FirstControl(design.err), "");
}

// The page titles hold no DEL or C1 control of a name either.
TEST(HostileName, PageTitlesShowControlsEscaped) {
  e2e::WorkDir dir;
  const std::string name = "T\x7f\xc2\x85\xc2\x9b.DAT";
  dir.Write(name, dir.Read("YAGI12.DAT"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", name, "--model", "emf", "--format", "html"},
        {"sweep", name, "--model", "emf", "--from", "146", "--to", "147", "--step", "1", "--format", "html"},
        {"optimise", name, "--model", "emf", "--out", "O.DAT", "--evaluations", "4", "--format", "html"}}) {
    const e2e::PipedRun r = Arrmodel(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t b = r.out.find("<title>"), e = r.out.find("</title>");
    ASSERT_NE(e, std::string::npos) << args[0];
    const std::string title = r.out.substr(b, e - b);
    EXPECT_NE(title.find("T\\x7f\\xc2\\x85\\xc2\\x9b.DAT"), std::string::npos) << title;
    EXPECT_EQ(FirstControl(title), "") << args[0];
  }
}

// ------------------------------------------------------------ faults with a place

struct PlacedFault {
  const char* name;
  int line, item;  // of YAGI12.DAT, replaced by value
  std::string value;
  std::vector<std::string> args;  // after the mode name and the file
  int status;
  std::string err;  // the first line of standard error starts with it
};

void PrintTo(const PlacedFault& c, std::ostream* os) { *os << c.name; }

class FaultWithAPlace : public ::testing::TestWithParam<PlacedFault> {};

TEST_P(FaultWithAPlace, NamesTheFileTheItemAndTheValue) {
  const PlacedFault& c = GetParam();
  e2e::WorkDir dir;
  dir.Write("BAD.DAT", c.value.empty() ? dir.Read("YAGI12.DAT") : Yagi12With(dir, c.line, c.item, c.value));
  std::vector<std::string> args = {c.args[0], "BAD.DAT"};
  args.insert(args.end(), c.args.begin() + 1, c.args.end());
  const e2e::PipedRun r = Arrmodel(dir, args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
}

// A position or a ground beyond what any array has is refused by the strict
// reader of the modes, in every mode and for both models, where it stands.
const std::string kFarPosition =
    "Error: Bad input: BAD.DAT line 2, item 12: found \"1e308\", expected the position of element 12 in m, at most 5 "
    "wavelengths (10.26 m at 146 MHz) beyond that of element 11";
const std::string kDenseGround =
    "Error: Bad input: BAD.DAT line 1, item 3: found \"1e308\", expected the ground's dielectric constant, 1 to 100";
const std::string kBand = "arrmodel: the band '";
const std::string kBandRange = "' must lie from 1 Hz (0.000001 MHz) to 1e6 MHz";

INSTANTIATE_TEST_SUITE_P(
    Modes, FaultWithAPlace,
    ::testing::Values(
        PlacedFault{"FarPositionReport", 1, 11, "1e308", {"report"}, 1, kFarPosition},
        PlacedFault{"FarPositionReportEmf", 1, 11, "1e308", {"report", "--model", "emf"}, 1, kFarPosition},
        PlacedFault{"FarPositionNec", 1, 11, "1e308", {"nec"}, 1, kFarPosition},
        PlacedFault{"FarPositionSweep", 1, 11, "1e308", {"sweep", "--from", "146", "--to", "147", "--step", "1"}, 1,
                    kFarPosition},
        PlacedFault{"FarPositionOptimise", 1, 11, "1e308", {"optimise", "--out", "B.DAT", "--evaluations", "4"}, 1,
                    kFarPosition},
        PlacedFault{"DenseGroundMomentSweep", 0, 2, "1e308", {"sweep", "--from", "146", "--to", "147", "--step", "1"}, 1,
                    kDenseGround},
        PlacedFault{"DenseGroundEmfSweep",
                    0,
                    2,
                    "1e308",
                    {"sweep", "--model", "emf", "--from", "146", "--to", "147", "--step", "1"},
                    1,
                    kDenseGround},
        PlacedFault{"BandBelowOneHertz", 0, 0, "", {"optimise", "--out", "B.DAT", "--band", "1e-7:1:3"}, 2,
                    kBand + "1e-7:1:3" + kBandRange},
        PlacedFault{"BandOfATinyFrequency", 0, 0, "", {"optimise", "--out", "B.DAT", "--band", "1e-300:1e-300:1"}, 2,
                    kBand + "1e-300:1e-300:1" + kBandRange}),
    [](const ::testing::TestParamInfo<PlacedFault>& i) { return i.param.name; });

// ------------------------------------------------------------ threads

// Under a memory limit that leaves room for a few thread stacks only, the
// modes run on the threads they could start, with the results of a run
// without the limit, and say so once.
TEST(ThreadsRefused, ModesRunOnWhatTheyGot) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the limit";
#endif
  e2e::WorkDir dir;
  const std::vector<std::vector<std::string>> runs = {
      {"report", "YAGI12.DAT", "--format", "json"},
      {"sweep", "YAGI12.DAT", "--from", "144", "--to", "148", "--step", "0.5", "--format", "json"},
      {"optimise", "YAGI12.DAT", "--out", "B.DAT", "--evaluations", "40", "--format", "json"},
  };
  for (const auto& args : runs) {
    const e2e::PipedRun free = Arrmodel(dir, args);
    ASSERT_EQ(free.status, 0) << free.err;
    std::vector<std::string> limited = {"-c", "ulimit -v 100000 && exec \"$0\" \"$@\"", ARRMODEL_BIN};
    limited.insert(limited.end(), args.begin(), args.end());
    const e2e::PipedRun r = e2e::RunPiped("/bin/sh", limited, dir.Path(), {}, 120000);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out, free.out) << args[0];
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    const std::size_t said = r.err.find("could not be started");
    if (said != std::string::npos) {
      EXPECT_EQ(r.err.find("could not be started", said + 1), std::string::npos) << r.err;
    }
  }
}

}  // namespace
