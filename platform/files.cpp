#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "platform/data_files.h"
#include "platform/folder_lock.h"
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

namespace {
bool g_nameCauses = false;
}  // namespace

void NameOpenFailureCauses(bool name) { g_nameCauses = name; }

std::string ReadRequiredFile(const std::string& name) {
  bool tooLarge = false;
  auto d = ReadCapped(name, tooLarge);
  if (tooLarge) base::RaiseFault(base::Fault::BadInput, name + ": the file is larger than 64 MiB");
  if (!d && g_nameCauses) {
    const std::string path = ResolveDataFile(name);
    const InputProblem p = CheckInputFile(path).problem;
    if (p != InputProblem::NotFound && p != InputProblem::None && p != InputProblem::Empty) RequireInputFile(path);
  }
  if (!d) base::RaiseFault(base::Fault::FileNotFound, MissingFileDetail(name));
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

InputCheck CheckInputFile(const std::string& name) {
  InputCheck c;
  if (name.empty()) {
    c.problem = InputProblem::NotFound;
    return c;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    c.error = errno;
    switch (c.error) {
      case ENOENT: case ENOTDIR: c.problem = InputProblem::NotFound; break;
      case EACCES: case EPERM: c.problem = InputProblem::PermissionDenied; break;
      case ENAMETOOLONG: c.problem = InputProblem::NameTooLong; break;
      case EISDIR: c.problem = InputProblem::Folder; break;
      case ENXIO: case ENODEV: c.problem = InputProblem::NotRegular; break;  // a socket, an absent device
      default: c.problem = InputProblem::Other; break;
    }
    return c;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    c.error = errno;
    c.problem = InputProblem::Other;
  } else if (S_ISDIR(st.st_mode)) {
    c.problem = InputProblem::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    c.problem = InputProblem::NotRegular;
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) {
    c.problem = InputProblem::TooLarge;
  } else if (st.st_size == 0) {
    c.problem = InputProblem::Empty;
  }
  ::close(fd);
  return c;
}

void RequireInputFile(const std::string& name) {
  const InputCheck c = CheckInputFile(name);
  switch (c.problem) {
    case InputProblem::None: return;
    case InputProblem::NotFound: base::RaiseFault(base::Fault::FileNotFound, name);
    case InputProblem::PermissionDenied: base::RaiseFault(base::Fault::FileRead, name + ": permission denied");
    case InputProblem::Folder: base::RaiseFault(base::Fault::FileRead, name + ": it is a folder");
    case InputProblem::NotRegular:
      base::RaiseFault(base::Fault::FileRead, name + ": it is not a regular file (a device, a pipe or a socket)");
    case InputProblem::TooLarge: base::RaiseFault(base::Fault::BadInput, name + ": the file is larger than 64 MiB");
    case InputProblem::NameTooLong: base::RaiseFault(base::Fault::FileRead, name + ": the name is too long");
    case InputProblem::Empty: base::RaiseFault(base::Fault::BadInput, name + ": the file is empty; it was left as it is");
    case InputProblem::Other: break;
  }
  base::RaiseFault(base::Fault::FileRead, name + ": " + std::strerror(c.error));
}

namespace {

std::string Named(const std::string& name) { return name.empty() ? "(no file name given)" : name; }

[[noreturn]] void CannotCreate(const std::string& name, const std::string& cause) {
  base::RaiseFault(base::Fault::FileCreate, Named(name) + ": " + cause);
}

[[noreturn]] void WriteFailed(const std::string& name, int error) {
  base::RaiseFault(base::Fault::FileWrite, name + ": " + std::strerror(error));
}

// Where a file of the given name is written, and with which permissions.
struct Target {
  std::string path;    // the name in its folder (a link of that name is replaced)
  std::string folder;  // its folder, where the temporary file goes
  std::string base;    // its last path component
  bool exists = false;
  mode_t mode = 0666;  // an existing file keeps its permissions
};

void SplitPath(Target& t) {
  const std::string_view path = t.path;
  const std::size_t slash = path.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view(".")
                                  : slash == 0                    ? path.substr(0, 1)
                                                                  : path.substr(0, slash);
  t.folder = std::string(folder);
  t.base = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string g_outputFolder;

void CleanFolderOnce(const std::string& folder);

// The checks made before anything is written.  A name that exists but is
// no regular file is refused without being opened: opening a pipe for
// writing waits for a reader, and a device must never be replaced.  A
// symbolic link is not looked through: it is the name that is replaced,
// wherever it points (in a folder others may write to, following it would
// let them choose which file is overwritten).
Target CheckTarget(const std::string& name) {
  if (name.empty()) CannotCreate(name, "no file name given");
  Target t;
  t.path = OutputPath(name);
  SplitPath(t);
  if (t.base.empty() || t.base == "." || t.base == "..") CannotCreate(t.path, "not a file name");
  struct stat st {};
  if (::lstat(t.path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) CannotCreate(t.path, "it exists and is not a regular file; it is left as it is");
      // A file without write permission is the user's protection against
      // replacing it: keep it.
      if (::access(t.path.c_str(), W_OK) != 0)
        CannotCreate(t.path, std::strerror(errno));
      t.exists = true;
      t.mode = st.st_mode & 07777;
    }
  } else if (errno != ENOENT) {
    CannotCreate(t.path, std::strerror(errno));
  }
  struct stat dir {};
  if (::stat(t.folder.c_str(), &dir) != 0) CannotCreate(t.path, std::strerror(errno));
  if (!S_ISDIR(dir.st_mode)) CannotCreate(t.path, std::strerror(ENOTDIR));
  if (::access(t.folder.c_str(), W_OK | X_OK) != 0) CannotCreate(t.path, std::strerror(errno));
  CleanFolderOnce(t.folder);
  return t;
}

// Asynchronous signals wait while a file is being put in place, so a
// Ctrl-C or a hang-up can never leave a temporary file behind: the signal
// is taken when the target is complete (or untouched).  The worker threads
// hold them for good (platform/threads.h), so a signal sent to the process
// reaches the writing thread.  A file-size limit hit meanwhile is reported
// as the write's failure, not by the signal.  Only the faults of the code
// itself come through, and their handlers remove the temporary file.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&all, s);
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

// The temporary files: ".arrtmp-PID-RANDOM", short whatever the target's
// name (a name of 255 bytes leaves no room for a longer one), with the
// writer's process number so that a later run can tell a stale one.
constexpr char kTempPrefix[] = ".arrtmp-";

// The temporary files being written (two for a pair), for the signal handlers.
constexpr int kTempSlots = 2;
char g_tempInProgress[kTempSlots][PATH_MAX + 1];
std::atomic<bool> g_tempActive[kTempSlots]{};

std::string TemporaryName(const Target& t) {
  static std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  char tail[40];
  std::snprintf(tail, sizeof tail, "%ld-%08llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(random() & 0xffffffffu));
  return (t.folder == "/" ? std::string("/") : t.folder + "/") + kTempPrefix + tail;
}

// A new temporary file next to the target, created exclusively.
int CreateTemporary(const Target& t, std::string& tempPath, int slot = 0) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TemporaryName(t);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, t.mode);
    if (fd >= 0 && tempPath.size() <= PATH_MAX) {
      std::memcpy(g_tempInProgress[slot], tempPath.c_str(), tempPath.size() + 1);
      g_tempActive[slot].store(true);
    }
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void TemporaryDone(int slot = 0) { g_tempActive[slot].store(false); }

// The bytes in a new temporary file next to the target, flushed and
// closed: the system's error number (and no file left) when that fails.
// like: the owner and group the file is given where the process may;
// written: the file's status, taken before its rename.
int WriteTemporary(const Target& t, std::string_view bytes, std::string& temp, int slot,
                   const FileStamp* like = nullptr, FileStamp* written = nullptr) {
  const int fd = CreateTemporary(t, temp, slot);
  if (fd < 0) return errno;
  int error = 0;
  // An existing file keeps its permissions (the creation mode is cut
  // by the umask; the old file's mode is not).  The owner first: a
  // change of owner clears the set-user and set-group bits.
  if (like && ::fchown(fd, static_cast<uid_t>(like->owner), static_cast<gid_t>(like->group)) != 0)
    (void)!::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(like->group));
  if (t.exists || like) ::fchmod(fd, t.mode);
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
  struct stat st {};
  if (written && error == 0 && ::fstat(fd, &st) == 0) {
    written->device = static_cast<unsigned long long>(st.st_dev);
    written->inode = static_cast<unsigned long long>(st.st_ino);
    written->size = static_cast<long long>(st.st_size);
    written->modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    written->mode = static_cast<unsigned>(st.st_mode & 07777);
    written->owner = static_cast<unsigned>(st.st_uid);
    written->group = static_cast<unsigned>(st.st_gid);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    TemporaryDone(slot);
  }
  return error;
}

// ".arrtmp-" PID "-" 8 hex digits: the process number, or 0 for any other name.
long TemporaryOwner(const char* name) {
  if (std::strncmp(name, kTempPrefix, sizeof kTempPrefix - 1) != 0) return 0;
  const char* p = name + sizeof kTempPrefix - 1;
  long pid = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
  if (digits == 0 || *p != '-') return 0;
  ++p;
  int hex = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) ++hex;
  return hex == 8 && *p == '\0' ? pid : 0;
}

std::set<std::pair<dev_t, ino_t>> g_cleanedFolders;

void CleanFolderOnce(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return;
  if (!g_cleanedFolders.insert({st.st_dev, st.st_ino}).second) return;
  RemoveStaleTemporaries(folder);
}

std::map<std::string, std::string> g_written;
bool g_keepWritten = false;

}  // namespace

void SetOutputFolder(const std::string& folder) { g_outputFolder = folder; }

std::string OutputPath(const std::string& name) {
  if (g_outputFolder.empty() || name.empty() || name[0] == '/') return name;
  return g_outputFolder.back() == '/' ? g_outputFolder + name : g_outputFolder + "/" + name;
}

void RemoveStaleTemporaries(const std::string& folder) {
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(d)) {
    const long pid = TemporaryOwner(e->d_name);
    if (pid <= 0 || pid == self || pid > INT_MAX) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only this user's own files, and only when their writer is gone (a
    // process number in use, even by another program, keeps the file).
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

void RemoveTemporaryInProgress() {
  for (int slot = 0; slot < kTempSlots; ++slot)
    if (g_tempActive[slot].load()) ::unlink(g_tempInProgress[slot]);
}

void KeepWrittenFiles(bool keep) {
  g_keepWritten = keep;
  if (!keep) g_written.clear();
}

std::optional<std::string> WrittenFile(const std::string& name) {
  const auto it = g_written.find(name);
  if (it == g_written.end()) return std::nullopt;
  return it->second;
}

namespace {

// The one writer; like: the permissions and owner the new file is given
// (otherwise an existing file keeps its permissions); written: its status.
void WriteWhole(const std::string& name, std::string_view bytes, const FileStamp* like, FileStamp* written) {
  Target t = CheckTarget(name);
  if (like) t.mode = static_cast<mode_t>(like->mode & 07777);
  int error = 0;
  {
    SignalsHeld held;
    std::string temp;
    error = WriteTemporary(t, bytes, temp, 0, like, written);
    if (error == 0) {
      if (::rename(temp.c_str(), t.path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
      }
      TemporaryDone(0);
    }
  }
  if (error != 0) WriteFailed(t.path, error);
}

}  // namespace

void WriteWholeFile(const std::string& name, std::string_view bytes) { WriteWhole(name, bytes, nullptr, nullptr); }

FileStamp WriteWholeFileLike(const std::string& name, std::string_view bytes, const FileStamp& like) {
  FileStamp written;
  WriteWhole(name, bytes, &like, &written);
  return written;
}

void WriteFilePair(const std::string& first, std::string_view firstBytes, const std::string& last,
                   std::string_view lastBytes) {
  const Target a = CheckTarget(first), b = CheckTarget(last);
  int error = 0;
  std::string failed;
  {
    SignalsHeld held;
    std::string tempA, tempB;
    error = WriteTemporary(a, firstBytes, tempA, 0);
    if (error != 0) {
      failed = a.path;
    } else {
      error = WriteTemporary(b, lastBytes, tempB, 1);
      if (error != 0) {
        failed = b.path;
        ::unlink(tempA.c_str());
        TemporaryDone(0);
      }
    }
    if (error == 0) {
      // Both in place under the folders' locks (in a fixed order), so
      // another writer's pair cannot come between the two renames.
      const bool one = a.folder == b.folder;
      const std::string& lo = one || a.folder < b.folder ? a.folder : b.folder;
      const std::string& hi = one || a.folder < b.folder ? b.folder : a.folder;
      FolderLock lockLo(lo, FolderLock::Exclusive);
      std::optional<FolderLock> lockHi;
      if (!one) lockHi.emplace(hi, FolderLock::Exclusive);
      if (::rename(tempA.c_str(), a.path.c_str()) != 0) {
        error = errno;
        failed = a.path;
        ::unlink(tempA.c_str());
        ::unlink(tempB.c_str());
      } else if (::rename(tempB.c_str(), b.path.c_str()) != 0) {
        // The first is new and the second old: the reader of the pair
        // tells them apart (the second holds the first's digest).
        error = errno;
        failed = b.path;
        ::unlink(tempB.c_str());
      }
      TemporaryDone(0);
      TemporaryDone(1);
    }
  }
  if (error != 0) WriteFailed(failed, error);
}

OutFile::OutFile(const std::string& name) : name_(name) { CheckTarget(name); }

void OutFile::Write(std::string_view bytes) {
  if (closed_) base::RaiseFault(base::Fault::FileWrite, name_ + ": written after it was closed");
  bytes_.append(bytes);
}

void OutFile::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void ClosePair(OutFile& first, OutFile& last) {
  if (first.closed_ || last.closed_) base::RaiseFault(base::Fault::FileWrite, first.name_ + ": closed before its pair");
  first.closed_ = last.closed_ = true;
  WriteFilePair(first.name_, first.bytes_, last.name_, last.bytes_);
  for (OutFile* f : {&first, &last}) {
    if (g_keepWritten) g_written[f->name_] = f->bytes_;
    f->bytes_.clear();
    f->bytes_.shrink_to_fit();
  }
}

void OutFile::Close() {
  if (closed_) return;
  closed_ = true;
  WriteWholeFile(name_, bytes_);
  if (g_keepWritten) g_written[name_] = bytes_;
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
