// File operations of both programs, all in the current directory (the data
// files of the command-line modes may come from their data folder, see
// platform/data_files.h).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& name);

// The content of a file that must exist: fault FileNotFound (naming the
// file) when it cannot be opened, BadInput when it is larger than 64 MiB.
// A name that is a device or a pipe counts as a file that cannot be opened.
std::string ReadRequiredFile(const std::string& name);

// What a typed input-file name names, found by opening it for reading only
// (nothing is created, nothing waits on a pipe).  Missing covers an absent
// file, a dangling link, a path through a missing folder, an unreadable
// file, a folder, a device, a pipe and a socket.
enum class InputFileState { Missing, Empty, Present };
InputFileState ProbeInputFile(const std::string& name);

// Remove an empty regular file of that name; a link, a file with content
// and anything that is not a regular file are left as they are.
void RemoveEmptyFile(const std::string& name);

// The names of the regular files in a folder (not its subfolders), sorted
// byte by byte; nothing when the name is no folder that can be read.
std::optional<std::vector<std::string>> FilesInFolder(const std::string& folder);

// The one way either program writes a file: the bytes go to a temporary
// file in the target's folder, which is flushed, closed and then renamed
// over the target, so the target is always either the complete new file or
// the old one.  A target that exists but is not a regular file (a device, a
// pipe, a socket, a folder) is never opened or removed; a target reached
// through a link is replaced where the link points, the link kept.  Faults:
// FileCreate when the target cannot be written (naming it and the cause),
// FileWrite when a write, flush, close or rename fails (naming the file and
// the cause); no temporary file remains after either.
void WriteWholeFile(const std::string& name, std::string_view bytes);

// An output file, assembled in memory and put in place whole by Close
// (through WriteWholeFile): nothing is open on disk while the content is
// being computed, shown or waited on.  The constructor checks the target at
// once, so a name that cannot be written is a FileCreate fault before any
// work is done.  An OutFile that goes without Close (a fault cut its
// writing short) leaves the disk as it was.
class OutFile {
 public:
  explicit OutFile(const std::string& name);
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);  // line followed by CR LF
  void Close();

 private:
  std::string name_;
  std::string bytes_;
  bool closed_ = false;
};

}  // namespace platform
