// The optimise and optimise-merge modes, run as the real binaries on design
// 1 at 145 MHz: the best array they write is the array they report (sweep
// of the written file gives the same figures), runs repeat exactly on any
// thread count, Ctrl-C keeps the best so far, faults leave files alone, and
// merges refuse what does not belong together.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/harness.h"

namespace {

e2e::PipedRun Arrmodel(const e2e::WorkDir& dir, const std::vector<std::string>& args, int timeoutMs = 60000) {
  return e2e::RunPiped(ARRMODEL_BIN, args, dir.Path(), {}, timeoutMs);
}

void WriteDesign(const e2e::WorkDir& dir, const std::string& design, const std::string& mhz, const std::string& name) {
  auto w = e2e::RunPiped(ARRDSIGN_BIN, {"write", "--design", design, "--frequency", mhz, name}, dir.Path());
  ASSERT_EQ(w.status, 0) << w.err;
}

using e2e::JsonValue;

// A quick search of design 1: three band points, a few generations.
std::vector<std::string> Search(std::vector<std::string> more) {
  std::vector<std::string> args = {"optimise", "D1.DAT", "--out", "BEST.DAT", "--model", "emf", "--vary",
                                   "lengths,positions", "--keep-boom", "--band", "144:146:3", "--max-swr", "1.5",
                                   "--min-fb", "20", "--evaluations", "120", "--seed", "5"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(OptimiseMode, TheBestFileIsTheArrayItReports) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  auto r = Arrmodel(dir, Search({"--format", "json", "--pareto", "P.CSV", "--log", "L.CSV"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress line on a pipe
  EXPECT_EQ(JsonValue(r.out, "evaluations_used"), "120");
  // The written array analysed by sweep, as a user would check it.
  auto s = Arrmodel(dir, {"sweep", "BEST.DAT", "--model", "emf", "--from", "144", "--to", "146", "--step", "1",
                          "--format", "json"});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t best = r.out.find("\"best\": ");
  ASSERT_NE(best, std::string::npos);
  for (const char* f : {"144", "145", "146"}) {
    const std::size_t at = r.out.find("\"frequency_mhz\": " + std::string(f), best);
    const std::size_t st = s.out.find("\"frequency_mhz\": " + std::string(f));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(JsonValue(r.out, "r_ohm", at), JsonValue(s.out, "r_ohm", st)) << f;
    EXPECT_EQ(JsonValue(r.out, "swr", at), JsonValue(s.out, "swr", st)) << f;
    EXPECT_EQ(JsonValue(r.out, "gain_dbi", at), JsonValue(s.out, "max_gain_dbi", st)) << f;
    EXPECT_EQ(JsonValue(r.out, "fb_db", at), JsonValue(s.out, "front_to_back_db", st)) << f;
  }
  // The start is the file as given: its figures are those of sweep of D1.DAT.
  auto s0 = Arrmodel(dir, {"sweep", "D1.DAT", "--model", "emf", "--from", "145", "--to", "145", "--step", "1",
                           "--format", "json"});
  const std::size_t start = r.out.find("\"start\": ");
  EXPECT_EQ(JsonValue(r.out, "swr", r.out.find("\"frequency_mhz\": 145", start)), JsonValue(s0.out, "swr"));
  const std::string log = dir.Read("L.CSV");
  EXPECT_EQ(log.substr(0, 27), "shard,evaluation,phase,elem");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 121);
  EXPECT_EQ(dir.Read("P.CSV").substr(0, 14), "objective_dbi,");
  EXPECT_TRUE(dir.Exists("BEST.DAT.result"));
  // The best improves on the start and the text report says how it stands.
  auto t = Arrmodel(dir, Search({}));
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("Model: emf"), std::string::npos) << t.out;
  EXPECT_TRUE(t.out.find("Every goal is met.") != std::string::npos ||
              t.out.find("The goals are not met: ") != std::string::npos)
      << t.out;
}

TEST(OptimiseMode, AGoalOutOfReachEndsWithStatus0TheBestAndTheMiss) {
  // F/B 40 dB over 10 % on three elements (design 1 without its front
  // nine directors).
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  auto r = Arrmodel(dir, {"optimise", "D1.DAT", "--model", "emf", "--out", "T3.DAT", "--elements", "3", "--vary",
                          "lengths,positions", "--band", "138:152:5", "--min-fb", "40", "--evaluations", "60"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t at = r.out.find("The goals are not met: F/B ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" dB below 40 dB by ", at), std::string::npos) << r.out;
  auto s = Arrmodel(dir, {"report", "T3.DAT", "--model", "emf", "--format", "json"});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(JsonValue(s.out, "elements"), "3");
}

TEST(OptimiseMode, SameSeedSameFilesOnAnyThreadCount) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  // The moment model analyses the band frequencies of one array (the
  // polish) on threads of their own as well.
  for (const char* model : {"emf", "moment"}) {
    std::string files[2], out[2];
    const char* threads[2] = {"1", "6"};
    for (int k = 0; k < 2; ++k) {
      auto r = Arrmodel(dir, Search({"--threads", threads[k], "--evaluations", "80", "--log", "L.CSV", "--model", model,
                                     "--format", "json"}));
      ASSERT_EQ(r.status, 0) << r.err;
      out[k] = r.out;
      files[k] = dir.Read("BEST.DAT") + dir.Read("BEST.DAT.result") + dir.Read("L.CSV");
    }
    EXPECT_EQ(out[0], out[1]) << model;
    EXPECT_EQ(files[0], files[1]) << model;
    if (std::string(model) != "moment") continue;
    // The search's own figures of the best (no beamwidths computed) are
    // those sweep reports for the written array.
    auto s = Arrmodel(dir, {"sweep", "BEST.DAT", "--model", "moment", "--from", "144", "--to", "146", "--step", "1",
                            "--format", "json"});
    ASSERT_EQ(s.status, 0) << s.err;
    const std::size_t best = out[0].find("\"best\": ");
    ASSERT_NE(best, std::string::npos);
    for (const char* f : {"144", "145", "146"}) {
      const std::size_t at = out[0].find("\"frequency_mhz\": " + std::string(f), best);
      const std::size_t st = s.out.find("\"frequency_mhz\": " + std::string(f));
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(JsonValue(out[0], "swr", at), JsonValue(s.out, "swr", st)) << f;
      EXPECT_EQ(JsonValue(out[0], "gain_dbi", at), JsonValue(s.out, "max_gain_dbi", st)) << f;
      EXPECT_EQ(JsonValue(out[0], "fb_db", at), JsonValue(s.out, "front_to_back_db", st)) << f;
      EXPECT_EQ(JsonValue(out[0], "fr_db", at), JsonValue(s.out, "front_to_rear_db", st)) << f;
    }
  }
}

TEST(OptimiseMode, ProgressLineWhenAskedAtMostTenTimesASecond) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  const auto t0 = std::chrono::steady_clock::now();
  auto r = Arrmodel(dir, Search({"--progress", "--evaluations", "300", "--threads", "2"}));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GT(seconds, 1.5) << "too quick for a progress line";
  // (The label "optimise" is cut short when the line is too long for 80 columns.)
  ASSERT_EQ(r.err.substr(0, 4), "\ropt") << r.err;
  EXPECT_NE(r.err.find(" of 300 evaluations, best "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" s left"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.back(), '\r');  // blanked out before the results
  const long redraws = std::count(r.err.begin(), r.err.end(), '\r') - 2;
  EXPECT_LE(redraws, static_cast<long>(seconds * 10) + 2) << seconds << " s";
  EXPECT_GE(redraws, 1);
  auto quiet = Arrmodel(dir, Search({"--progress", "--quiet"}));
  EXPECT_EQ(quiet.status, 2);
}

// Runs arrmodel with args in dir and sends it SIGINT once its progress line
// shows that the search is under way; returns its output and status.
e2e::PipedRun RunAndInterrupt(const e2e::WorkDir& dir, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(127);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(ARRMODEL_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ARRMODEL_BIN, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  e2e::PipedRun r;
  bool sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open;
        continue;
      }
      (k == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
    }
    // A few generations in, so there is a best to keep.
    if (!sent && r.err.find(" of 1000000 evaluations, best") != std::string::npos &&
        r.err.find(" of 1000000 evaluations, best") != r.err.rfind(" of 1000000 evaluations, best")) {
      kill(pid, SIGINT);
      sent = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST(OptimiseMode, CtrlCWritesTheBestSoFarAndEndsWith130) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  auto r = RunAndInterrupt(dir, Search({"--evaluations", "1000000", "--format", "csv", "--progress", "--threads", "2"}));
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.out.find(",yes,"), std::string::npos) << r.out;  // stopped
  EXPECT_NE(dir.Read("BEST.DAT.result").find("\r\nstopped 1\r\n"), std::string::npos);
  auto s = Arrmodel(dir, {"report", "BEST.DAT", "--model", "emf"});
  EXPECT_EQ(s.status, 0) << s.err;
}

TEST(OptimiseMode, BadRequestsAreUsageErrorsOrOneErrorLine) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  dir.Write("BEST.DAT", "kept\n");
  const std::vector<std::vector<std::string>> usage = {
      {"--vary", ""},          {"--vary", "heights"},       {"--band", "146:144:5"}, {"--band", "144:146"},
      {"--shard", "4/4"},      {"--shard", "1/4", "--shards", "4"}, {"--objective", "gain"}, {"--max-swr", "1"},
      {"--elements", "1:5"},   {"--evaluations", "0"},      {"--min-spacing", "0"},
      {"--gain-tolerance", "-0.1"},
  };
  for (const auto& extra : usage) {
    auto r = Arrmodel(dir, Search(extra));
    EXPECT_EQ(r.status, 2) << extra[0] << ": " << r.err;
    EXPECT_NE(r.err.find("Try 'arrmodel optimise --help'"), std::string::npos) << r.err;
  }
  auto noOut = Arrmodel(dir, {"optimise", "D1.DAT"});
  EXPECT_EQ(noOut.status, 2);
  dir.Write("LIMITS.TXT", "# the driven element\n2 length 1.0 1.1\n");
  auto limits = Arrmodel(dir, Search({"--limits", "LIMITS.TXT"}));
  EXPECT_EQ(limits.status, 1);
  EXPECT_EQ(limits.err.substr(0, 64), "Error: Bad input: D1.DAT: the limits of element 2's length (1 to");
  EXPECT_NE(limits.err.find("exclude its start value 0.9905794"), std::string::npos) << limits.err;
  dir.Write("LIMITS.TXT", "2 size 1 2\n");
  auto form = Arrmodel(dir, Search({"--limits", "LIMITS.TXT"}));
  EXPECT_EQ(form.err, "Error: Bad input: LIMITS.TXT: limits line 1: unknown quantity 'size' (position, length or diameter)\n");
  auto fixed = Arrmodel(dir, Search({"--vary", "positions", "--limits", "ALL.TXT"}));
  EXPECT_EQ(fixed.err, "Error: File not found: ALL.TXT\n");
  // Nothing the runs did not produce was touched.
  EXPECT_EQ(dir.Read("BEST.DAT"), "kept\n");
  EXPECT_FALSE(dir.Exists("BEST.DAT.result"));
}

TEST(OptimiseMerge, ShardsRunApartMergeToOneRunOfTheSameShards) {
  e2e::WorkDir dir;
  WriteDesign(dir, "1", "145", "D1.DAT");
  for (const char* i : {"1", "0", "2"}) {
    std::vector<std::string> args = Search({"--shard", std::string(i) + "/3", "--out", "runs/S" + std::string(i) + ".DAT"});
    std::filesystem::create_directories(dir.Path() / "runs");
    auto r = Arrmodel(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  auto m = Arrmodel(dir, {"optimise-merge", "runs", "--out", "MERGED.DAT", "--pareto", "MP.CSV", "--format", "json"});
  ASSERT_EQ(m.status, 0) << m.err;
  auto one = Arrmodel(dir, Search({"--shards", "3", "--out", "ONE.DAT", "--pareto", "OP.CSV", "--format", "json"}));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(dir.Read("MERGED.DAT"), dir.Read("ONE.DAT"));
  EXPECT_EQ(dir.Read("MERGED.DAT.result"), dir.Read("ONE.DAT.result"));
  EXPECT_EQ(dir.Read("MP.CSV"), dir.Read("OP.CSV"));
  EXPECT_EQ(JsonValue(m.out, "best", 0).substr(0, 10), JsonValue(one.out, "best", 0).substr(0, 10));
  // With a gain tolerance the result is chosen from the front alone: the
  // merge chooses as the run does, and BEST.result is the search's as before.
  auto mt = Arrmodel(dir, {"optimise-merge", "runs", "--out", "MT.DAT", "--gain-tolerance", "0.05"});
  ASSERT_EQ(mt.status, 0) << mt.err;
  auto ot = Arrmodel(dir, Search({"--shards", "3", "--out", "OT.DAT", "--gain-tolerance", "0.05"}));
  ASSERT_EQ(ot.status, 0) << ot.err;
  EXPECT_EQ(dir.Read("MT.DAT"), dir.Read("OT.DAT"));
  EXPECT_EQ(dir.Read("OT.DAT.result"), dir.Read("ONE.DAT.result"));
  EXPECT_EQ(Arrmodel(dir, {"optimise-merge", "runs", "--out", "X.DAT", "--gain-tolerance", "x"}).status, 2);
  // A shard of another array is refused, and so is a shard given twice.
  WriteDesign(dir, "2", "145", "D2.DAT");
  std::vector<std::string> other = Search({"--shard", "1/3", "--out", "OTHER.DAT"});
  other[1] = "D2.DAT";
  ASSERT_EQ(Arrmodel(dir, other).status, 0);
  auto refused = Arrmodel(dir, {"optimise-merge", "runs/S0.DAT.result", "OTHER.DAT.result", "--out", "X.DAT"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Error: Bad input: the shard results are of different arrays or goals and cannot be merged\n");
  auto twice = Arrmodel(dir, {"optimise-merge", "runs", "runs/S1.DAT.result", "--out", "X.DAT"});
  EXPECT_EQ(twice.err, "Error: Bad input: shard 1 is given twice: in runs/S1.DAT.result and in runs/S1.DAT.result\n");
  EXPECT_FALSE(dir.Exists("X.DAT"));
  dir.Write("JUNK.result", "not a result\n");
  auto junk = Arrmodel(dir, {"optimise-merge", "JUNK.result", "--out", "X.DAT"});
  EXPECT_EQ(junk.err.substr(0, 55), "Error: Bad input: JUNK.result: not a result of arrmodel");
}

}  // namespace
