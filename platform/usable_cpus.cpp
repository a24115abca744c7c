#include "platform/usable_cpus.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// A whole number of digits alone, from 1 to most; 0 otherwise.
long long WholeNumber(std::string_view s, long long most) {
  if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v >= 1 && v <= most ? v : 0;
}

// A small system file (/proc, /sys) whole; empty when it cannot be read.
std::string SmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > (1u << 20)) break;  // no such file is this long
  }
  ::close(fd);
  return text;
}

// The CPUs of the affinity mask, with a mask as large as the system needs
// (more than CPU_SETSIZE CPUs); 0 when it cannot be read.
int AffinityCpus() {
  for (int cpus = 1024; cpus <= (1 << 22); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const int r = sched_getaffinity(0, size, set);
    const int count = r == 0 ? CPU_COUNT_S(size, set) : 0;
    const bool tooSmall = r != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (!tooSmall) return count;
  }
  return 0;
}

}  // namespace

int UsableCpus(const CpuBounds& b) {
  int n = std::max(b.online, 1);
  if (b.affinity > 0) n = std::min(n, b.affinity);
  if (b.quota > 0) n = std::min(n, static_cast<int>(std::min(std::ceil(b.quota), 1e6)));
  if (b.slurm > 0) n = std::min(n, b.slurm);
  return std::max(n, 1);
}

double CgroupQuota(const std::string& root, const std::string& path) {
  double tightest = 0;
  std::string at = path;
  for (;;) {
    const double q = CpuMaxQuota(SmallFile(root + (at == "/" ? std::string() : at) + "/cpu.max"));
    if (q > 0 && (tightest == 0 || q < tightest)) tightest = q;
    if (at.empty() || at == "/") break;
    const std::size_t slash = at.find_last_of('/');
    at = slash == 0 || slash == std::string::npos ? "/" : at.substr(0, slash);
  }
  return tightest;
}

double CpuMaxQuota(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const std::size_t blank = text.find(' ');
  const std::string_view quota = text.substr(0, blank);
  const std::string_view period = blank == std::string_view::npos ? std::string_view("100000") : text.substr(blank + 1);
  const long long q = WholeNumber(quota, 1LL << 60), p = WholeNumber(period, 1LL << 60);
  if (q == 0 || p == 0) return 0;  // "max", or not this file's form
  return static_cast<double>(q) / static_cast<double>(p);
}

int SlurmCpus(const char* value) {
  if (!value) return 0;
  return static_cast<int>(WholeNumber(value, 1000000));
}

std::string CgroupPath(std::string_view procSelfCgroup) {
  // cgroup v2 has the one line "0::PATH"; cgroup v1 lines name their
  // controllers between the colons.
  while (!procSelfCgroup.empty()) {
    const std::size_t end = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, end);
    if (line.size() > 3 && line.substr(0, 3) == "0::" && line[3] == '/') return std::string(line.substr(3));
    if (end == std::string_view::npos) break;
    procSelfCgroup.remove_prefix(end + 1);
  }
  return {};
}

const CpuBounds& ProcessCpuBounds() {
  static const CpuBounds bounds = [] {
    CpuBounds b;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    b.online = online > 0 ? static_cast<int>(std::min(online, 1000000L)) : 1;
    b.affinity = AffinityCpus();
    const std::string cgroup = CgroupPath(SmallFile("/proc/self/cgroup"));
    if (!cgroup.empty()) b.quota = CgroupQuota("/sys/fs/cgroup", cgroup);
    b.slurm = SlurmCpus(std::getenv("SLURM_CPUS_PER_TASK"));
    return b;
  }();
  return bounds;
}

}  // namespace platform
