#include "platform/files.h"

#include <cstdio>

#include "platform/fault.h"

namespace platform {

std::optional<std::string> ReadFileBytes(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool bad = std::ferror(f);
  std::fclose(f);
  if (bad) return std::nullopt;
  return data;
}

std::string ReadRequiredFile(const std::string& name) {
  auto d = ReadFileBytes(name);
  if (!d) RaiseFault(Fault::FileNotFound, name);
  return std::move(*d);
}

long AppendLength(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "ab");
  if (!f) RaiseFault(Fault::FileCreate, name);
  std::fseek(f, 0, SEEK_END);
  long len = std::ftell(f);
  std::fclose(f);
  return len;
}

void DeleteFile(const std::string& name) { std::remove(name.c_str()); }

OutFile::OutFile(const std::string& name) : name_(name) {
  f_ = std::fopen(name.c_str(), "wb");
  if (!f_) RaiseFault(Fault::FileCreate, name);
}

OutFile::~OutFile() {
  if (f_) std::fclose(f_);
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
