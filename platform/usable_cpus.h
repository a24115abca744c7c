// How many CPUs this process may use, the default thread count of an
// analysis: the fewest of
//   - the CPUs of its affinity mask (taskset, a container's or a batch
//     job's cpuset; the machine's online CPUs when the mask cannot be read),
//   - the CPU quota of its cgroup (cgroup v2 cpu.max of its own cgroup and
//     of every one above it: quota / period, rounded up),
//   - Slurm's SLURM_CPUS_PER_TASK, when set to a whole number from 1.
// An explicit thread limit (--threads, ARRMODEL_THREADS) is not bounded by it.
//
//   CpuBounds b;
//   b.affinity = 2; b.quota = 1.5;   // taskset -c 0,1 in a cgroup of "150000 100000"
//   UsableCpus(b);                   // 2
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct CpuBounds {
  int online = 1;    // CPUs of the machine, at least 1
  int affinity = 0;  // CPUs of the affinity mask; 0: unknown
  double quota = 0;  // CPUs' worth of the tightest cgroup quota; 0: none
  int slurm = 0;     // SLURM_CPUS_PER_TASK; 0: unset or not a whole number from 1
};

// The fewest CPUs the bounds allow, at least 1.
int UsableCpus(const CpuBounds& b);

// The CPUs' worth of a cgroup v2 cpu.max ("QUOTA PERIOD", or "QUOTA" with
// the default period of 100000): quota / period; 0 for "max" (no quota) and
// for text of any other form.
double CpuMaxQuota(std::string_view text);

// The tightest quota (as CpuMaxQuota) of the cgroup at path ("/a/b") under
// the cgroup file system at root ("/sys/fs/cgroup") and of every cgroup
// above it: "/a/b", "/a" and the root; 0 when none has one.
double CgroupQuota(const std::string& root, const std::string& path);

// SLURM_CPUS_PER_TASK's value as a count: a whole number from 1 (up to
// 1000000), else 0 (unset, empty or anything else: no bound).
int SlurmCpus(const char* value);

// The cgroup v2 path of the process ("/user.slice/..." from the line
// "0::/user.slice/..." of /proc/self/cgroup); empty when there is none.
std::string CgroupPath(std::string_view procSelfCgroup);

// The bounds of this process, read from the system once and kept.
const CpuBounds& ProcessCpuBounds();

}  // namespace platform
