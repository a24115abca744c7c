#include "platform/files.h"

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

std::optional<std::string> ReadCapped(const std::string& requested, bool& tooLarge) {
  tooLarge = false;
  const std::string name = ResolveDataFile(requested);
  if (ExistsButNotRegular(name)) return std::nullopt;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (data.size() + n > kMaxInputBytes) {
      tooLarge = true;
      break;
    }
    data.append(buf, n);
  }
  bool bad = std::ferror(f);
  std::fclose(f);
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
