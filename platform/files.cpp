#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/data_files.h"
#include "base/fault.h"

namespace platform {

namespace {

// Input files are read whole.  Array files are a few kilobytes and the
// curve files some ten; a file beyond this is not one of the programs'
// files, and reading it must not take all the memory of the machine.
constexpr std::size_t kMaxInputBytes = 64u << 20;

// One open, status query, read and close: the analysis reads its
// quadrature table for every mutual impedance, so the read path stays a
// handful of system calls.  The open does not block (a pipe would wait for
// a writer) and takes no controlling terminal; anything but a regular file
// is closed unread.  A regular file that comes back short from a read is
// at its end.
std::optional<std::string> ReadCapped(const std::string& requested, bool& tooLarge) {
  tooLarge = false;
  const std::string name = ResolveDataFile(requested);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // devices, pipes, folders
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) {
    ::close(fd);
    tooLarge = true;
    return std::nullopt;
  }
  std::string data;
  bool bad = false;
  std::size_t want = static_cast<std::size_t>(st.st_size) + 1;
  for (;;) {
    const std::size_t have = data.size();
    data.resize(have + want);
    const ssize_t n = ::read(fd, data.data() + have, want);
    if (n < 0 && errno == EINTR) {
      data.resize(have);
      continue;
    }
    if (n < 0) {
      bad = true;
      data.resize(have);
      break;
    }
    data.resize(have + static_cast<std::size_t>(n));
    if (data.size() > kMaxInputBytes) {
      tooLarge = true;
      break;
    }
    if (static_cast<std::size_t>(n) < want) break;  // the end of the file
    want = 65536;  // the file grew since the stat
  }
  ::close(fd);
  if (bad || tooLarge) return std::nullopt;
  return data;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& name) {
  bool tooLarge = false;
  return ReadCapped(name, tooLarge);
}

std::string ReadRequiredFile(const std::string& name) {
  bool tooLarge = false;
  auto d = ReadCapped(name, tooLarge);
  if (tooLarge) RaiseFault(Fault::BadInput, name + ": the file is larger than 64 MiB");
  if (!d) RaiseFault(Fault::FileNotFound, name);
  return std::move(*d);
}

InputFileState ProbeInputFile(const std::string& name) {
  if (name.empty()) return InputFileState::Missing;
  // O_NONBLOCK: opening a pipe with no writer must not wait; O_NOCTTY: a
  // terminal named here must not become the controlling one.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return InputFileState::Missing;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok || !S_ISREG(st.st_mode)) return InputFileState::Missing;
  return st.st_size == 0 ? InputFileState::Empty : InputFileState::Present;
}

void RemoveEmptyFile(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return;
  ::unlink(name.c_str());  // a folder that forbids it keeps the file: no harm
}

namespace {

std::string Named(const std::string& name) { return name.empty() ? "(no file name given)" : name; }

[[noreturn]] void CannotCreate(const std::string& name, const std::string& cause) {
  RaiseFault(Fault::FileCreate, Named(name) + ": " + cause);
}

[[noreturn]] void WriteFailed(const std::string& name, int error) {
  RaiseFault(Fault::FileWrite, name + ": " + std::strerror(error));
}

// Where a file of the given name is written, and with which permissions.
struct Target {
  std::string path;    // the file to replace (a link's destination)
  std::string folder;  // its folder, where the temporary file goes
  std::string base;    // its last path component
  bool exists = false;
  mode_t mode = 0666;  // an existing file keeps its permissions
};

void SplitPath(Target& t) {
  const std::size_t slash = t.path.rfind('/');
  if (slash == std::string::npos) {
    t.folder = ".";
    t.base = t.path;
  } else {
    t.folder = slash == 0 ? "/" : t.path.substr(0, slash);
    t.base = t.path.substr(slash + 1);
  }
}

// The checks made before anything is written.  A name that exists but is
// no regular file is refused without being opened: opening a pipe for
// writing waits for a reader, and a device must never be replaced.
Target CheckTarget(const std::string& name) {
  if (name.empty()) CannotCreate(name, "no file name given");
  Target t;
  t.path = name;
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char* real = ::realpath(name.c_str(), nullptr);
      if (!real) CannotCreate(name, std::string("the link leads nowhere (") + std::strerror(errno) + ")");
      t.path = real;
      std::free(real);
      if (::stat(t.path.c_str(), &st) != 0) CannotCreate(name, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) CannotCreate(name, "it exists and is not a regular file; it is left as it is");
    // A file without write permission is the user's protection against
    // replacing it: keep it.
    if (::access(t.path.c_str(), W_OK) != 0) CannotCreate(name, std::strerror(errno));
    t.exists = true;
    t.mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    CannotCreate(name, std::strerror(errno));
  }
  SplitPath(t);
  if (t.base.empty() || t.base == "." || t.base == "..") CannotCreate(name, "not a file name");
  struct stat dir {};
  if (::stat(t.folder.c_str(), &dir) != 0) CannotCreate(name, std::strerror(errno));
  if (!S_ISDIR(dir.st_mode)) CannotCreate(name, std::strerror(ENOTDIR));
  if (::access(t.folder.c_str(), W_OK | X_OK) != 0) CannotCreate(name, std::strerror(errno));
  return t;
}

// Asynchronous signals wait while a file is being put in place, so a
// Ctrl-C or a hang-up can never leave a temporary file behind: the signal
// is taken when the target is complete (or untouched).  A file-size limit
// hit meanwhile is reported as the write's failure, not by the signal.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, s);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() {
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) && !sigismember(&old_, SIGXFSZ)) {
      sigset_t xfsz;
      sigemptyset(&xfsz);
      sigaddset(&xfsz, SIGXFSZ);
      const struct timespec now {};
      sigtimedwait(&xfsz, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

std::atomic<unsigned> g_tempCount{0};

// A new temporary file next to the target, created exclusively.
int CreateTemporary(const Target& t, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (t.folder == "/" ? std::string("/") : t.folder + "/") + "." + t.base + ".tmp" +
               std::to_string(::getpid()) + "-" + std::to_string(g_tempCount++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, t.mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  const Target t = CheckTarget(name);
  int error = 0;
  {
    SignalsHeld held;
    std::string temp;
    const int fd = CreateTemporary(t, temp);
    if (fd < 0) {
      error = errno;
    } else {
      // An existing file keeps its permissions (the creation mode is cut
      // by the umask; the old file's mode is not).
      if (t.exists) ::fchmod(fd, t.mode);
      std::size_t done = 0;
      while (done < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
          done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
          error = errno;
        } else if (n == 0) {
          error = EIO;
        }
      }
      // Flushed to the disk before the rename, so a crash of the machine
      // cannot leave the new name on an empty file.
      if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
      if (::close(fd) != 0 && error == 0) error = errno;
      if (error == 0 && ::rename(temp.c_str(), t.path.c_str()) != 0) error = errno;
      if (error != 0) ::unlink(temp.c_str());
    }
  }
  if (error != 0) WriteFailed(Named(name), error);
}

OutFile::OutFile(const std::string& name) : name_(name) { CheckTarget(name); }

void OutFile::Write(std::string_view bytes) {
  if (closed_) RaiseFault(Fault::FileWrite, name_ + ": written after it was closed");
  bytes_.append(bytes);
}

void OutFile::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void OutFile::Close() {
  if (closed_) return;
  closed_ = true;
  WriteWholeFile(name_, bytes_);
  bytes_.clear();
  bytes_.shrink_to_fit();
}

std::optional<std::vector<std::string>> FilesInFolder(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
