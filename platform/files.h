// File operations of both programs, in the current directory (the data
// files of the command-line modes may come from their data folder, see
// platform/data_files.h, and their results go to their output folder).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_version.h"

namespace platform {

// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& name);

// The content of a file that must exist: fault FileNotFound (naming the
// file) when it cannot be opened, BadInput when it is larger than 64 MiB.
// A name that is a device or a pipe counts as a file that cannot be opened,
// unless the causes are named (the command-line modes): then a file that
// is there but cannot be read is the fault of RequireInputFile saying why.
std::string ReadRequiredFile(const std::string& name);
void NameOpenFailureCauses(bool name);

// What a typed input-file name names, found by opening it for reading only
// (nothing is created, nothing waits on a pipe).  Missing covers an absent
// file, a dangling link, a path through a missing folder, an unreadable
// file, a folder, a device, a pipe and a socket.  Nothing is ever removed:
// an empty file is reported as such and left as it is.
enum class InputFileState { Missing, Empty, Present };
InputFileState ProbeInputFile(const std::string& name);

// Why an input file cannot be read, for the messages of the command-line
// modes (the interactive program says "Error Opening File!" for all).
enum class InputProblem { None, NotFound, PermissionDenied, Folder, NotRegular, TooLarge, NameTooLong, Empty, Other };
struct InputCheck {
  InputProblem problem = InputProblem::None;
  int error = 0;  // the system's error number, for Other
};
InputCheck CheckInputFile(const std::string& name);

// The fault of an input file that cannot be read, naming the file and the
// cause: FileNotFound when there is none, FileRead for a file that may not
// be read, a folder, a device, a pipe or socket, a name that is too long;
// BadInput for a file larger than 64 MiB and for an empty file (which is
// left as it is).  Returns when the file can be read.
void RequireInputFile(const std::string& name);

// The names of the regular files in a folder (not its subfolders), sorted
// byte by byte; nothing when the name is no folder that can be read.
std::optional<std::vector<std::string>> FilesInFolder(const std::string& folder);

// The one way either program writes a file: the bytes go to a temporary
// file in the target's folder, which is flushed, closed and then renamed
// over the target, so the target is always either the complete new file or
// the old one.  A name is a name in its folder: a symbolic link of that name
// is replaced by the new file, never followed (what it points to is left
// as it is).  A target that exists but is not a regular file or a link (a
// device, a pipe, a socket, a folder) is never opened or removed.  The
// temporary file has a short name of its own (".arrtmp-PID-RANDOM"), so a
// target name may be as long as the folder allows.  Faults:
// FileCreate when the target cannot be written (naming it and the cause),
// FileWrite when a write, flush, close or rename fails (naming the file and
// the cause); no temporary file remains after either.
void WriteWholeFile(const std::string& name, std::string_view bytes);

// WriteWholeFile giving the new file the permissions of like and, where the
// process may, its owner and group (a backup made as its original is, a
// file replaced as it was); returns the status of the file as written,
// taken before its rename, so that a later change by another program can be
// told from it.
FileStamp WriteWholeFileLike(const std::string& name, std::string_view bytes, const FileStamp& like);

// Two files that belong together (an array and its result) put in place
// as WriteWholeFile puts one: both are written to temporary files first, so
// a fault while writing (a full disk, a file-size limit) leaves both old;
// then both are renamed, first then last, while the folder is locked, so
// that two writers of the same pair do not mix theirs.  Only a kill
// between the two renames (or a rename that fails) leaves the first new
// and the last old: what is written last must say which first it goes
// with, for its reader to check.
void WriteFilePair(const std::string& first, std::string_view firstBytes, const std::string& last,
                   std::string_view lastBytes);

// An output file, assembled in memory and put in place whole by Close
// (through WriteWholeFile): nothing is open on disk while the content is
// being computed, shown or waited on.  The constructor checks the target at
// once, so a name that cannot be written is a FileCreate fault before any
// work is done.  An OutFile that goes without Close (a fault cut its
// writing short) leaves the disk as it was.
// The folder the command-line modes write their result files to (empty, the
// default: the current folder).  A relative name given to WriteWholeFile
// or OutFile is taken inside it; absolute names are kept as they are.
void SetOutputFolder(const std::string& folder);
std::string OutputPath(const std::string& name);

// Remove the stale temporary files of the one writer in folder: those left
// by a process of this user that has gone (killed where no handler runs).
// The temporary files of live processes, other users' files and anything
// that is not such a regular file are left alone.  Each program does this
// at start for the folder it writes to, and the writer once for every
// other folder it writes into.
void RemoveStaleTemporaries(const std::string& folder);

// The temporary file being written at this moment, removed from a signal
// handler that ends the program (async-signal-safe).
void RemoveTemporaryInProgress();

// While kept (the command-line modes), the bytes of every OutFile put in
// place are remembered under the name it was given, so that a plot can be
// drawn from exactly what was written, without reading the file back
// (another process may have replaced it meanwhile).
void KeepWrittenFiles(bool keep);
std::optional<std::string> WrittenFile(const std::string& name);

class OutFile {
 public:
  explicit OutFile(const std::string& name);
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);  // line followed by CR LF
  void Close();
  // Both put in place by WriteFilePair.
  friend void ClosePair(OutFile& first, OutFile& last);

 private:
  std::string name_;
  std::string bytes_;
  bool closed_ = false;
};

void ClosePair(OutFile& first, OutFile& last);

}  // namespace platform
