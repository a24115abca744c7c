/*
 * Takes a snapshot of a file's bytes and status, and tells how long a name its folder allows.
 * ReadFileVersion uses one descriptor throughout, so a rename over the name cannot mix two files.
 * A failure to open or read gives an empty optional, with the descriptor closed.
 */
#include "platform/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr std::size_t kMaxBytes = 64u << 20;  // as the other readers of platform/files

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<unsigned long long>(st.st_dev);
  s.inode = static_cast<unsigned long long>(st.st_ino);
  s.size = static_cast<long long>(st.st_size);
  s.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  // The mask drops the file type bits and keeps the permission, set-ID and sticky bits.
  s.mode = static_cast<unsigned>(st.st_mode & 07777);
  s.owner = static_cast<unsigned>(st.st_uid);
  s.group = static_cast<unsigned>(st.st_gid);
  return s;
}

}  // namespace

std::optional<FileVersion> ReadFileVersion(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // Not blocking on a pipe, never taking a terminal as the controlling one.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  FileVersion v;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The size is checked again because the file may have grown since the status query.
    if (n < 0 || v.bytes.size() + static_cast<std::size_t>(n) > kMaxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    v.bytes.append(buf, static_cast<std::size_t>(n));
  }
  // The status after the read: a write meanwhile shows in the time.
  if (::fstat(fd, &st) == 0) v.stamp = StampOf(st);
  ::close(fd);
  return v;
}

std::size_t MaxNameBytes(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "D1.DAT" gives ".", "/D1.DAT" gives "/", and "runs/D1.DAT" gives "runs".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  errno = 0;
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 both on failure and when there is no limit; either way 255 is used.
  return n > 0 ? static_cast<std::size_t>(n) : 255;
}

}  // namespace platform
