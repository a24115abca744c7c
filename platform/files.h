// File operations of both programs, all in the current directory (the data
// files of the command-line modes may come from their data folder, see
// platform/data_files.h).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& name);

// The content of a file that must exist: fault FileNotFound (naming the
// file) when it cannot be opened, BadInput when it is larger than 64 MiB.
// A name that is a device or a pipe counts as a file that cannot be opened.
std::string ReadRequiredFile(const std::string& name);

// Open for appending (creating an absent file), take its length, close.
// Fault FileCreate when the file can neither be opened nor created.  A
// device or a pipe is not opened and has the length 0.
long AppendLength(const std::string& name);

// Delete a file; a device or a pipe of that name is left alone.
void DeleteFile(const std::string& name);

// An output file, created afresh (an existing file is replaced).  Creation
// failure is a FileCreate fault; a failed write or close is a FileWrite fault.
// A file that is not closed with Close (a fault cut its writing short) is
// deleted when the OutFile goes.
class OutFile {
 public:
  explicit OutFile(const std::string& name);
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);  // line followed by CR LF
  void Close();

 private:
  std::string name_;
  std::FILE* f_ = nullptr;
};

}  // namespace platform
