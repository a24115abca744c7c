// The progress line of the command-line modes, on a pseudo-terminal: shown
// while a long sweep runs, redrawn at most ten times a second, erased at
// the end; never with --quiet or with standard error not a terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

// 401 points of the sample (below 149.9 MHz, where its height would be cut)
// on one thread: a few seconds (on all cores it may end within a second,
// before the first draw).
const std::vector<std::string> kLongSweep = {"sweep",  "YAGI12.DAT", "--model", "emf",      "--from",    "140",
                                             "--to",   "149",        "--step",  "0.0225",   "--format",  "csv",
                                             "--threads", "1"};

struct PtyRun {
  std::string output, screen;
  int status;
  long long ms;
};

PtyRun RunOnPty(const e2e::WorkDir& dir, std::vector<std::string> args) {
  e2e::PtyProgram::Options o;
  o.args = std::move(args);
  const auto start = std::chrono::steady_clock::now();
  e2e::PtyProgram p(ARRMODEL_BIN, dir.Path(), o);
  const int status = p.WaitExit(180000);
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return {p.Output(), p.ScreenText(), status, ms};
}

}  // namespace

TEST(ProgressLine, ShownWhileALongSweepRunsAndErasedAtTheEnd) {
  e2e::WorkDir dir;
  const PtyRun r = RunOnPty(dir, kLongSweep);
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 400);
  if (r.ms < 1500) GTEST_SKIP() << "the sweep took only " << r.ms << " ms: too short for its progress line";

  // Every draw starts at the line's start; the counts never go back.
  const std::string draw = "\rsweep YAGI12.DAT: ";
  std::vector<int> counts;
  for (std::size_t p = r.output.find(draw); p != std::string::npos; p = r.output.find(draw, p + 1)) {
    const std::string rest = r.output.substr(p + draw.size(), 60);
    counts.push_back(std::stoi(rest));
    EXPECT_EQ(rest.find(" of 401 points, "), rest.find(' ')) << rest;
  }
  ASSERT_GE(counts.size(), 1u) << r.output.substr(0, 400);
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i - 1], counts[i]);
  // At most ten draws a second (none in the first second).
  EXPECT_LE(static_cast<long long>(counts.size()), r.ms / 100 + 1);
  // Erased before the results: blanks over it, and nothing of it left on the screen.
  const std::size_t last = r.output.rfind(draw), results = r.output.find("model,frequency_mhz");
  ASSERT_NE(results, std::string::npos);
  EXPECT_LT(last, results);
  const std::string between = r.output.substr(last + 1, results - last - 1);
  EXPECT_NE(between.find("\r      "), std::string::npos);
  EXPECT_EQ(between.back(), '\r');
  EXPECT_EQ(r.screen.find("points, "), std::string::npos) << r.screen;
}

TEST(ProgressLine, NoneWithQuietOrWithoutATerminal) {
  e2e::WorkDir dir;
  std::vector<std::string> quiet = kLongSweep;
  quiet.push_back("--quiet");
  const PtyRun r = RunOnPty(dir, quiet);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.output.find(" points, "), std::string::npos);
  // Standard error on a pipe.
  auto piped = e2e::RunPiped(ARRMODEL_BIN, kLongSweep, dir.Path(), {}, 180000);
  ASSERT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
}
