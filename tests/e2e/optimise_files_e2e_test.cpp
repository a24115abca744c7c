// The optimiser's files as the real binaries write and read them: an array
// file and its result put in place together on a fault, a race and a kill
// between the two, result files that are cut, edited or forged refused
// with the file and line, a campaign that lacks shards refused unless
// asked, --elements giving the count asked for, and the limits file's
// faults saying what and where.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args, int timeoutMs = 60000) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path(), {}, timeoutMs);
}

// A shell command in dir; "$ARRMODEL" is the program.
e2e::PipedRun Shell(const e2e::WorkDir& dir, const std::string& command, int timeoutMs = 120000) {
  return e2e::RunPiped("/bin/sh", {"-c", command}, dir.Path(), {}, timeoutMs,
                       {"ARRMODEL=" + std::string(ARRMODEL_BIN)});
}

void WriteDesign(const e2e::WorkDir& dir, const std::string& design, const std::string& name) {
  auto w = e2e::RunPiped(ARRDSIGN_BIN, {"write", "--design", design, "--frequency", "145", name}, dir.Path());
  ASSERT_EQ(w.status, 0) << w.err;
}

const char* const kSearch =
    "optimise D1.DAT --model emf --vary lengths,positions --keep-boom --band 144:146:3 --max-swr 1.5 --min-fb 20";

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return w;
}

std::vector<std::string> Search(const std::string& more) {
  std::vector<std::string> args = Words(kSearch);
  for (const std::string& w : Words(more)) args.push_back(w);
  return args;
}

// The value of the result file's line "NAME VALUE".
std::string ResultLine(const std::string& text, const std::string& name) {
  const size_t at = text.find("\n" + name + " ");
  if (at == std::string::npos) return "<missing " + name + ">";
  const size_t from = at + name.size() + 2;
  return text.substr(from, text.find("\r\n", from) - from);
}

// The SHA-256 of a file as sha256sum (coreutils) gives it.
std::string Sha256Sum(const e2e::WorkDir& dir, const std::string& name) {
  auto r = e2e::RunPiped("/usr/bin/sha256sum", {name}, dir.Path());
  return r.out.substr(0, 64);
}

bool NoTemporaries(const e2e::WorkDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().filename().string().rfind(".arrtmp-", 0) == 0) return false;
  return true;
}

TEST(OptimiseFiles, AFaultWhileWritingLeavesTheArrayAndItsResultBothOld) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  ASSERT_EQ(Arrmodel(dir, Search("--out BEST.DAT --evaluations 60 --seed 5")).status, 0);
  const std::string best = dir.Read("BEST.DAT"), result = dir.Read("BEST.DAT.result");
  ASSERT_LT(best.size(), 1024u);
  ASSERT_GT(result.size(), 4096u);
  // A file-size limit (blocks of 512 bytes in sh) the array file fits in and its result does not.
  auto r = Shell(dir, "ulimit -f 4 && exec \"$ARRMODEL\" " + std::string(kSearch) +
                          " --out BEST.DAT --evaluations 60 --seed 6");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Error: File write failed: "), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("BEST.DAT"), best);
  EXPECT_EQ(dir.Read("BEST.DAT.result"), result);
  EXPECT_TRUE(NoTemporaries(dir));
}

TEST(OptimiseFiles, TheResultNamesItsArrayAndTwoRunsAtOnceLeaveOnePair) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  // Rounds of two runs of other seeds writing the same --out at once.
  for (int round = 0; round < 6; ++round) {
    const std::string a = std::to_string(10 + 2 * round), b = std::to_string(11 + 2 * round);
    const std::string run = "\"$ARRMODEL\" " + std::string(kSearch) + " --out BEST.DAT --evaluations 60 --threads 1 --seed ";
    auto r = Shell(dir, run + a + " >/dev/null & " + run + b + " >/dev/null & wait");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ResultLine(dir.Read("BEST.DAT.result"), "array"), Sha256Sum(dir, "BEST.DAT")) << "round " << round;
    auto m = Arrmodel(dir, {"optimise-merge", "BEST.DAT.result", "--out", "M.DAT"});
    EXPECT_EQ(m.status, 0) << m.err;
  }
  // What a kill between the two renames leaves: the array of one run and
  // the result of another.  The merge refuses the pair, naming both.
  ASSERT_EQ(Arrmodel(dir, Search("--out OTHER.DAT --evaluations 60 --seed 3")).status, 0);
  ASSERT_NE(dir.Read("OTHER.DAT"), dir.Read("BEST.DAT"));
  dir.Write("BEST.DAT", dir.Read("OTHER.DAT"));
  auto m = Arrmodel(dir, {"optimise-merge", "BEST.DAT.result", "--out", "X.DAT"});
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(m.err,
            "Error: Bad input: BEST.DAT.result is not the result of the array BEST.DAT beside it (one of the two was "
            "replaced or changed after the other was written): run it again\n");
  EXPECT_FALSE(dir.Exists("X.DAT"));
  // A result alone (its array elsewhere) is merged.
  std::filesystem::create_directories(dir.Path() / "alone");
  std::filesystem::copy_file(dir.Path() / "OTHER.DAT.result", dir.Path() / "alone/OTHER.DAT.result");
  EXPECT_EQ(Arrmodel(dir, {"optimise-merge", "alone", "--out", "X.DAT"}).status, 0);
}

TEST(OptimiseFiles, AKillBetweenTheTwoRenamesIsToldByTheMergeAndMendedByTheNextRun) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  ASSERT_EQ(Arrmodel(dir, Search("--out BEST.DAT --evaluations 60 --seed 5")).status, 0);
  const std::string oldBest = dir.Read("BEST.DAT"), oldResult = dir.Read("BEST.DAT.result");
  // SIGKILL as the result is about to go in place, after the array did.
  auto k = e2e::RunPiped(ARRMODEL_BIN, Search("--out BEST.DAT --evaluations 60 --seed 6"), dir.Path(), {}, 60000,
                         {"LD_PRELOAD=" + std::string(KILL_AT_RESULT_RENAME), "ASAN_OPTIONS=verify_asan_link_order=0"});
  ASSERT_EQ(k.status, 128 + 9) << k.err;
  ASSERT_NE(dir.Read("BEST.DAT"), oldBest);
  ASSERT_EQ(dir.Read("BEST.DAT.result"), oldResult);
  auto m = Arrmodel(dir, {"optimise-merge", "BEST.DAT.result", "--out", "X.DAT"});
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("BEST.DAT.result is not the result of the array BEST.DAT beside it"), std::string::npos) << m.err;
  EXPECT_FALSE(dir.Exists("X.DAT"));
  // The next run puts a pair in place and removes what the killed one left.
  ASSERT_EQ(Arrmodel(dir, Search("--out BEST.DAT --evaluations 60 --seed 6")).status, 0);
  EXPECT_EQ(Arrmodel(dir, {"optimise-merge", "BEST.DAT.result", "--out", "X.DAT"}).status, 0);
  EXPECT_TRUE(NoTemporaries(dir));
}

// Three shards of a campaign in runs/.
void RunShards(const e2e::WorkDir& dir, const std::vector<int>& shards) {
  std::filesystem::create_directories(dir.Path() / "runs");
  for (int i : shards) {
    const std::string s = std::to_string(i);
    auto r = Arrmodel(dir, Search("--evaluations 180 --seed 5 --shard " + s + "/3 --out runs/S" + s + ".DAT"));
    ASSERT_EQ(r.status, 0) << r.err;
  }
}

// The text with its first line starting with `from` (after a line end) changed to `to`.
std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\n" + from) + 1;
  return text.substr(0, at) + to + text.substr(text.find("\r\n", at));
}

// The moment model's source gap is part of what a result is of: it is in
// the identity of the result file (none without --feed-gap, as in files
// written before the option), a merge keeps it, and shards of two gaps do
// not merge.
TEST(OptimiseFiles, TheFeedGapIsPartOfTheIdentity) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  const std::string run = "optimise D1.DAT --band 144:146:3 --evaluations 20 --seed 5 --quiet";
  std::filesystem::create_directories(dir.Path() / "gap");
  std::filesystem::create_directories(dir.Path() / "mixed");
  for (const char* shard : {"0", "1"}) {
    auto r = Arrmodel(dir, Words(run + " --feed-gap 30 --shard " + shard + "/2 --out gap/S" + shard + ".DAT"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nModel: moment (the whole array solved together, its automatic segmentation, feed gap "
                         "30.0 mm)\n"),
              std::string::npos)
        << r.out;
  }
  EXPECT_EQ(ResultLine(dir.Read("gap/S0.DAT.result"), "identity"),
            "model=moment segments=0 feed_gap=0.03 z0=50 frequency=145 conductivity=0 dielectric=1 height=9999");
  auto merged = Arrmodel(dir, {"optimise-merge", "gap", "--out", "M.DAT"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(ResultLine(dir.Read("M.DAT.result"), "identity"), ResultLine(dir.Read("gap/S0.DAT.result"), "identity"));
  EXPECT_NE(merged.out.find("feed gap 30.0 mm)"), std::string::npos) << merged.out;

  std::filesystem::copy_file(dir.Path() / "gap/S0.DAT.result", dir.Path() / "mixed/S0.DAT.result");
  ASSERT_EQ(Arrmodel(dir, Words(run + " --shard 1/2 --out mixed/S1.DAT")).status, 0);
  EXPECT_EQ(ResultLine(dir.Read("mixed/S1.DAT.result"), "identity"),
            "model=moment segments=0 z0=50 frequency=145 conductivity=0 dielectric=1 height=9999");
  auto mixed = Arrmodel(dir, {"optimise-merge", "mixed", "--out", "N.DAT"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.err, "Error: Bad input: the shard results are of different arrays or goals and cannot be merged\n");
}

TEST(OptimiseMerge, ResultsCutEditedOrForgedAreRefusedWithTheFileAndLine) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  RunShards(dir, {0, 1, 2});
  const std::string good = dir.Read("runs/S1.DAT.result");
  auto lineOf = [&](const std::string& start) {
    const size_t at = good.find("\n" + start);
    return std::to_string(std::count(good.begin(), good.begin() + static_cast<long>(at), '\n') + 2);
  };
  const size_t lastEnd = good.rfind("end\r\n") + 5;
  const size_t lines = static_cast<size_t>(std::count(good.begin(), good.end(), '\n'));
  struct Case {
    const char* what;
    std::string text, line, why;
  } cases[] = {
      {"cut at a candidate's end", good.substr(0, lastEnd), std::to_string(lines - 1), "the file ends without its digest"},
      {"cut in a figure", good.substr(0, good.find("\npoint ") + 20), lineOf("point"), "expected 7 numbers"},
      {"cut in its digest", good.substr(0, good.size() - 9), std::to_string(lines), "a digest of 64 hex digits"},
      {"a hand-edited candidate", Edited(good, "positions", "positions 0 5 1 nan 1e300 -3"), lineOf("positions"),
       "a finite number was expected"},
      {"a hand-edited score", Edited(good, "score", "score 99 0 1.1 99 30 30 99 1"), lineOf("score"),
       "the score is not the one its figures give"},
      {"a forged shard list", Edited(Edited(good, "shards", "shards 1 2"), "shard-count", "shard-count 3"),
       lineOf("frequencies"), "expected \"run\""},
      {"frequencies nan inf", Edited(good, "frequencies", "frequencies nan inf"), lineOf("frequencies"),
       "a finite number was expected"},
      {"an identity of another array", Edited(good, "identity", "identity model=emf segments=0 z0=75"), "2",
       "the key is not that of"},
      {"evaluations-used past a long", Edited(good, "evaluations-used", "evaluations-used 9223372036854775807"),
       lineOf("evaluations-used"), "the evaluations used are not the sum of the runs'"},
      {"a figure changed", Edited(good, "seed", "seed 6"), std::to_string(lines), "the digest is not that of"},
  };
  for (const Case& c : cases) {
    dir.Write("runs/S1.DAT.result", c.text);
    auto m = Arrmodel(dir, {"optimise-merge", "runs", "--out", "X.DAT"});
    EXPECT_EQ(m.status, 1) << c.what;
    const std::string where = "Error: Bad input: runs/S1.DAT.result: line " + c.line;
    EXPECT_EQ(m.err.substr(0, where.size()), where) << c.what << ": " << m.err;
    EXPECT_NE(m.err.find(c.why), std::string::npos) << c.what << ": " << m.err;
    EXPECT_EQ(std::count(m.err.begin(), m.err.end(), '\n'), 1) << m.err;
    EXPECT_FALSE(dir.Exists("X.DAT")) << c.what;
  }
  dir.Write("runs/S1.DAT.result", good);
  // A shard given twice names both files.
  auto twice = Arrmodel(dir, {"optimise-merge", "runs", "runs/S1.DAT.result", "--out", "X.DAT"});
  EXPECT_EQ(twice.err, "Error: Bad input: shard 1 is given twice: in runs/S1.DAT.result and in runs/S1.DAT.result\n");
  // The merge's own output, however named, is never read back as a shard.
  for (int k = 0; k < 2; ++k) {
    auto m = Arrmodel(dir, {"optimise-merge", "runs", "--out", "./runs/M.DAT"});
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_NE(m.out.find("3 shard results"), std::string::npos) << m.out;
  }
}

TEST(OptimiseMerge, MissingAndStoppedShardsAreListedAndRefusedUnlessAllowed) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  RunShards(dir, {0, 2});
  auto m = Arrmodel(dir, {"optimise-merge", "runs", "--out", "X.DAT"});
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(m.err,
            "Error: Bad input: the campaign is not whole: shard 1 of 3 is missing (run them again, or merge what "
            "there is with --allow-missing)\n");
  EXPECT_FALSE(dir.Exists("X.DAT"));
  auto allowed = Arrmodel(dir, {"optimise-merge", "runs", "--out", "X.DAT", "--allow-missing"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(allowed.err, "Warning: shard 1 of 3 is missing\n");
  EXPECT_NE(allowed.out.find("2 of 3 shards merged"), std::string::npos) << allowed.out;
  EXPECT_TRUE(dir.Exists("X.DAT"));
  // A shard stopped by Ctrl-C (SIGINT once its search is under way) keeps
  // its best so far; alone, the others are missing.
  std::filesystem::create_directories(dir.Path() / "stop");
  auto stopped = Shell(dir, "\"$ARRMODEL\" " + std::string(kSearch) +
                                " --evaluations 3000000 --seed 5 --shard 1/3 --out stop/S1.DAT --progress"
                                " >/dev/null 2>progress.txt & p=$!; n=0;"
                                " while ! grep -q 'evaluations, best' progress.txt && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done;"
                                " kill -INT $p; wait $p");
  ASSERT_EQ(stopped.status, 130) << stopped.err;
  auto s = Arrmodel(dir, {"optimise-merge", "stop", "--out", "Y.DAT"});
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err,
            "Error: Bad input: the campaign is not whole: shards 0 and 2 of 3 are missing; shard 1 was stopped before "
            "the end (run them again, or merge what there is with --allow-missing)\n");
  EXPECT_FALSE(dir.Exists("Y.DAT"));
}

TEST(OptimiseMode, ElementsGivesTheCountAskedForNeverTheStart) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  for (const char* counts : {"6", "4:5", "13:14"}) {
    auto r = Arrmodel(dir, Search(std::string("--out BEST.DAT --evaluations 40 --format json --elements ") + counts));
    ASSERT_EQ(r.status, 0) << counts << ": " << r.err;
    const size_t best = r.out.find("\"best\": ");
    ASSERT_NE(best, std::string::npos) << r.out;
    const std::string n = e2e::JsonValue(r.out, "elements", best);
    const std::string c = counts;
    const std::string lo = c.substr(0, c.find(':')), hi = c.find(':') == std::string::npos ? lo : c.substr(c.find(':') + 1);
    EXPECT_TRUE(std::stoi(n) >= std::stoi(lo) && std::stoi(n) <= std::stoi(hi)) << counts << ": " << n << " elements";
    EXPECT_NE(e2e::JsonValue(r.out, "evaluation", best), "1") << counts;
    // The written array has the count reported.
    auto rep = Arrmodel(dir, {"report", "BEST.DAT", "--model", "emf", "--format", "json"});
    EXPECT_EQ(e2e::JsonValue(rep.out, "elements"), n) << counts;
  }
}

TEST(OptimiseMode, LimitsFileFaultsSayWhatAndWhere) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "D1.DAT");
  dir.Write("NAN.TXT", "# element quantity min max\n2 length nan nan\n");
  dir.Write("HUGE.TXT", "all position -1e308 1e308\n");
  dir.Write("EMPTY.TXT", "");
  std::filesystem::create_directories(dir.Path() / "FOLDER");
  struct Case {
    const char* limits;
    int status;
    std::string err;
  } cases[] = {
      {"NAN.TXT", 1, "Error: Bad input: NAN.TXT: limits line 2: min and max must be numbers from -1e6 to 1e6\n"},
      {"HUGE.TXT", 1, "Error: Bad input: HUGE.TXT: limits line 1: min and max must be numbers from -1e6 to 1e6\n"},
      {"FOLDER", 1, "Error: File cannot be read: FOLDER: it is a folder\n"},
      {"MISSING.TXT", 1, "Error: File not found: MISSING.TXT\n"},
      {"", 2, "arrmodel: --limits needs a file name\n"},
  };
  for (const Case& c : cases) {
    auto r = Arrmodel(dir, {"optimise", "D1.DAT", "--out", "BEST.DAT", "--model", "emf", "--evaluations", "20",
                            "--limits", c.limits});
    EXPECT_EQ(r.status, c.status) << c.limits << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.limits;
    EXPECT_FALSE(dir.Exists("BEST.DAT")) << c.limits;
  }
  // An empty limits file sets no limits.
  EXPECT_EQ(Arrmodel(dir, {"optimise", "D1.DAT", "--out", "BEST.DAT", "--model", "emf", "--evaluations", "20",
                           "--limits", "EMPTY.TXT"}).status, 0);
  if (::geteuid() != 0) {  // root reads any file
    dir.Write("LOCKED.TXT", "2 length 0.9 1.1\n");
    std::filesystem::permissions(dir.Path() / "LOCKED.TXT", std::filesystem::perms::none);
    auto r = Arrmodel(dir, {"optimise", "D1.DAT", "--out", "B2.DAT", "--model", "emf", "--limits", "LOCKED.TXT"});
    EXPECT_EQ(r.err, "Error: File cannot be read: LOCKED.TXT: permission denied\n");
  }
}

}  // namespace
