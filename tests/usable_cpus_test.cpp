// The default thread count: the fewest CPUs the affinity mask, the cgroup
// quota and Slurm's allocation allow, and the texts of the system it is
// read from.
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <fstream>

#include "platform/usable_cpus.h"
#include "tests/test_support.h"

namespace {

using platform::CpuBounds;

TEST(UsableCpus, TheFewestOfTheBoundsThatAreKnown) {
  struct Case {
    CpuBounds bounds;
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {{16, 0, 0, 0}, 16, "nothing but the machine"},
      {{16, 2, 0, 0}, 2, "taskset -c 0,1"},
      {{16, 16, 4, 0}, 4, "a quota of 4 CPUs"},
      {{16, 16, 1.5, 0}, 2, "a quota of 1.5 CPUs is rounded up"},
      {{16, 16, 0.1, 0}, 1, "a tenth of a CPU is still one thread"},
      {{16, 3, 8, 0}, 3, "the mask below the quota"},
      {{16, 8, 3, 0}, 3, "the quota below the mask"},
      {{16, 16, 0, 6}, 6, "SLURM_CPUS_PER_TASK"},
      {{16, 4, 0, 6}, 4, "a Slurm count above the mask"},
      {{16, 4, 2.5, 2}, 2, "all three"},
      {{16, 0, 0, 64}, 16, "no bound raises the machine's count"},
      {{0, 0, 0, 0}, 1, "an unknown machine is one CPU"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::UsableCpus(c.bounds), c.expected) << c.what;
}

TEST(UsableCpus, CpuMaxText) {
  EXPECT_DOUBLE_EQ(platform::CpuMaxQuota("200000 100000\n"), 2.0);
  EXPECT_DOUBLE_EQ(platform::CpuMaxQuota("150000 100000"), 1.5);
  EXPECT_DOUBLE_EQ(platform::CpuMaxQuota("50000\n"), 0.5);  // the default period
  for (const char* none : {"max 100000\n", "max", "", "\n", "-1 100000", "100000 0", "1e5 100000", "x y"})
    EXPECT_EQ(platform::CpuMaxQuota(none), 0.0) << none;
}

TEST(UsableCpus, SlurmValue) {
  EXPECT_EQ(platform::SlurmCpus("4"), 4);
  for (const char* none : {"", "0", "-2", "4x", " 4", "2.5", "99999999999999999999"})
    EXPECT_EQ(platform::SlurmCpus(none), 0) << none;
  EXPECT_EQ(platform::SlurmCpus(nullptr), 0);
}

TEST(UsableCpus, CgroupPathOfVersion2Only) {
  EXPECT_EQ(platform::CgroupPath("0::/user.slice/user-0.slice/session-3.scope\n"),
            "/user.slice/user-0.slice/session-3.scope");
  EXPECT_EQ(platform::CgroupPath("0::/\n"), "/");
  // A hybrid system lists the v1 hierarchies first.
  EXPECT_EQ(platform::CgroupPath("12:cpu,cpuacct:/job\n1:name=systemd:/job\n0::/job/step\n"), "/job/step");
  EXPECT_EQ(platform::CgroupPath("12:cpu,cpuacct:/job\n"), "");
  EXPECT_EQ(platform::CgroupPath(""), "");
}

// A quota anywhere above the process's own cgroup bounds it too.
TEST(UsableCpus, TheTightestQuotaOnThePathUp) {
  testing_support::ScopedWorkDir dir(false);
  const std::filesystem::path root = dir.Path() / "cg";
  std::filesystem::create_directories(root / "job" / "step" / "task");
  auto cpuMax = [&](const std::filesystem::path& folder, const char* text) { std::ofstream(folder / "cpu.max") << text; };
  cpuMax(root / "job", "300000 100000\n");
  cpuMax(root / "job" / "step", "max 100000\n");
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/job/step/task"), 3.0);
  cpuMax(root / "job" / "step" / "task", "500000 100000\n");
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/job/step/task"), 3.0);
  cpuMax(root / "job" / "step", "150000 100000\n");
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/job/step/task"), 1.5);
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/other"), 0.0);
  cpuMax(root, "200000 100000\n");  // a container's own cgroup seen as its root
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/"), 2.0);
  EXPECT_DOUBLE_EQ(platform::CgroupQuota(root.string(), "/other"), 2.0);
}

// What is read from this system agrees with the affinity mask the test
// itself sees.
TEST(UsableCpus, ThisProcessIsBoundByItsMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const CpuBounds& b = platform::ProcessCpuBounds();
  EXPECT_EQ(b.affinity, CPU_COUNT(&set));
  EXPECT_LE(platform::UsableCpus(b), CPU_COUNT(&set));
  EXPECT_GE(b.online, b.affinity);
}

}  // namespace
