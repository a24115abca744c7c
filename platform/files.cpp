#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/data_files.h"
#include "platform/fault.h"

namespace platform {

namespace {

// Input files are read whole.  Array files are a few kilobytes and the
// curve files some ten; a file beyond this is not one of the programs'
// files, and reading it must not take all the memory of the machine.
constexpr std::size_t kMaxInputBytes = 64u << 20;

// A name that exists but is no regular file (a device, a pipe, a socket):
// opening it could block or never end, and it must never be deleted.
bool ExistsButNotRegular(const std::string& name) {
  std::error_code ec;
  const auto st = std::filesystem::status(name, ec);
  if (ec || !std::filesystem::exists(st)) return false;
  return !std::filesystem::is_regular_file(st) && !std::filesystem::is_directory(st);
}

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

long AppendLength(const std::string& name) {
  // A device or a pipe holds no array: it counts as empty (and is not
  // opened, which could wait for ever).
  if (ExistsButNotRegular(name)) return 0;
  std::FILE* f = std::fopen(name.c_str(), "ab");
  if (!f) RaiseFault(Fault::FileCreate, name.empty() ? "(no file name given)" : name);
  std::fseek(f, 0, SEEK_END);
  long len = std::ftell(f);
  std::fclose(f);
  return len;
}

void DeleteFile(const std::string& name) {
  if (ExistsButNotRegular(name)) return;  // never a device or a pipe
  std::remove(name.c_str());
}

OutFile::OutFile(const std::string& name) : name_(name) {
  f_ = std::fopen(name.c_str(), "wb");
  if (!f_) RaiseFault(Fault::FileCreate, name.empty() ? "(no file name given)" : name);
}

// Every writer closes its file when it has written all of it; a file still
// open here was cut short by a fault, and a partly written file must not
// be left behind looking like a complete one.
OutFile::~OutFile() {
  if (f_) {
    std::fclose(f_);
    std::remove(name_.c_str());
  }
}

void OutFile::Write(std::string_view bytes) {
  if (!f_) RaiseFault(Fault::FileWrite, name_);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) RaiseFault(Fault::FileWrite, name_);
}

void OutFile::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void OutFile::Close() {
  if (!f_) return;
  std::FILE* f = f_;
  f_ = nullptr;
  if (std::fclose(f) != 0) RaiseFault(Fault::FileWrite, name_);
}

}  // namespace platform
