// ARRMODEL_THREADS, the thread limit of the interactive program: a bad
// value is a usage error before anything is shown; a good one changes
// nothing the user sees.  The default count: the CPUs the process may use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// The taskset program on the PATH, empty when there is none.
std::string Taskset() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(at, end - at)) / "taskset";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return {};
}

// The first two CPUs this test may run on, "a,b"; empty with fewer.
std::string TwoCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return {};
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus.size() == 2 ? std::to_string(cpus[0]) + "," + std::to_string(cpus[1]) : std::string();
}

// Runs command in dir (output discarded, env added) and returns the most
// threads it had at once, read from /proc/PID/task every half millisecond
// (the workers, once started, stay until the end), and its exit status.
struct Counted {
  int most = 0;
  int status = -1;
};
Counted MostThreads(const std::vector<std::string>& command, const fs::path& dir,
                    const std::vector<std::string>& env = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Counted c;
  const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return c;
    }
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    c.most = std::max(c.most, n);
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return c;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// A sweep long enough to be watched (a few tenths of a second).
std::vector<std::string> Sweep(const std::string& taskset, const std::string& cpus,
                               const std::vector<std::string>& more = {}) {
  std::vector<std::string> c = {taskset, "-c", cpus, ARRMODEL_BIN, "sweep", "YAGI12.DAT",
                                "--from", "140", "--to", "150", "--step", "0.02"};
  c.insert(c.end(), more.begin(), more.end());
  return c;
}

// On two allowed CPUs of a larger machine a sweep runs on the main thread
// and one worker; Slurm's count and an explicit --threads are honoured.
TEST(ThreadLimitE2E, DefaultIsTheCpusTheProcessMayUse) {
  const std::string taskset = Taskset(), cpus = TwoCpus();
  if (taskset.empty() || cpus.empty()) GTEST_SKIP() << "needs taskset and two CPUs";
  e2e::WorkDir dir;
  const Counted two = MostThreads(Sweep(taskset, cpus), dir.Path());
  EXPECT_EQ(two.status, 0);
  EXPECT_GE(two.most, 2);  // the worker was seen: the run was watched
  EXPECT_LE(two.most, 3);
  const Counted slurm = MostThreads(Sweep(taskset, cpus), dir.Path(), {"SLURM_CPUS_PER_TASK=1"});
  EXPECT_EQ(slurm.status, 0);
  EXPECT_EQ(slurm.most, 1);
  // An explicit count wins over every bound.
  const Counted asked = MostThreads(Sweep(taskset, cpus, {"--threads", "4"}), dir.Path(), {"SLURM_CPUS_PER_TASK=1"});
  EXPECT_EQ(asked.status, 0);
  EXPECT_GE(asked.most, 4);
}

TEST(ThreadLimitE2E, BadValuesAreAUsageError) {
  e2e::WorkDir dir;
  for (const char* v : {"0", "-2", "abc", "3x", "12345"}) {
    const e2e::PipedRun r = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), "", 10000, {std::string("ARRMODEL_THREADS=") + v});
    EXPECT_EQ(r.status, 2) << v;
    EXPECT_EQ(r.err, "Error: ARRMODEL_THREADS must be a whole number from 1 to 9999\n") << v;
    EXPECT_EQ(r.out, "") << v;
  }
}

// The same keys give the same screens on one thread and on many, up to
// the array file's echo (the input ends at its first page).
TEST(ThreadLimitE2E, OneThreadOrManyShowTheSame) {
  e2e::WorkDir dir;
  const std::string keys = "xYAGI12.DAT\r";
  const e2e::PipedRun one = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), keys, 20000, {"ARRMODEL_THREADS=1"});
  const e2e::PipedRun many = e2e::RunPiped(ARRMODEL_BIN, dir.Path(), keys, 20000, {"ARRMODEL_THREADS=16"});
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.out.find("YAGI FILENAME"), std::string::npos);
  EXPECT_EQ(one.out, many.out);
  EXPECT_EQ(one.err, many.err);
  EXPECT_EQ(one.status, many.status);
}

}  // namespace
