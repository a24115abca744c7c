// RunProgram's ways out by signal and by lost output (death tests: each runs
// in a child process, standard input and output redirected there).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/runner.h"

namespace {

[[noreturn]] void RunWithOutput(const char* outPath, void (*body)()) {
  int in = open("/dev/null", O_RDONLY);
  int out = open(outPath, O_WRONLY);
  dup2(in, 0);
  dup2(out, 1);
  std::exit(platform::RunProgram(body));
}

struct SignalCase {
  int sig;
  const char* name;
};

class RunProgramSignalDeathTest : public ::testing::TestWithParam<SignalCase> {};

int g_sig = 0;

// Every signal whose default action would end the process (some with a core
// dump) ends it with 128 + its number and names it; ExitedWithCode also
// says that the process was not killed by the signal.
TEST_P(RunProgramSignalDeathTest, ExitsWith128PlusTheSignal) {
  g_sig = GetParam().sig;
  EXPECT_EXIT(RunWithOutput("/dev/null", [] { raise(g_sig); }), ::testing::ExitedWithCode(128 + GetParam().sig),
              std::string("^Stopped by ") + GetParam().name + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Signals, RunProgramSignalDeathTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGUSR1, "SIGUSR1"},
                                           SignalCase{SIGUSR2, "SIGUSR2"}, SignalCase{SIGALRM, "SIGALRM"},
                                           SignalCase{SIGXCPU, "SIGXCPU"}, SignalCase{SIGXFSZ, "SIGXFSZ"},
                                           SignalCase{SIGPWR, "SIGPWR"}, SignalCase{SIGVTALRM, "SIGVTALRM"},
                                           SignalCase{SIGPROF, "SIGPROF"}, SignalCase{SIGSYS, "SIGSYS"},
                                           SignalCase{SIGIO, "SIGIO"}, SignalCase{SIGRTMAX, "SIGRTMIN\\+30"}),
                         [](const auto& info) { return "signal" + std::to_string(info.param.sig); });

// The screen snapshot written at the end goes to a full device: the run has
// failed, though the body ended normally.
TEST(RunProgramDeathTest, LostOutputIsStatusOne) {
  EXPECT_EXIT(RunWithOutput("/dev/full", [] { platform::PrintText("RESULTS"); }), ::testing::ExitedWithCode(1),
              "^Error: File write failed: standard output\n$");
}

// A failed write during the run stops it there (the snapshot at the key
// wait), before the input ends.
TEST(RunProgramDeathTest, LostOutputStopsTheRun) {
  EXPECT_EXIT(RunWithOutput("/dev/full", [] { platform::ReadKey(); }), ::testing::ExitedWithCode(1),
              "^Error: File write failed: standard output\n$");
}

}  // namespace
