// One version of a file as a program read it or wrote it: its bytes and the
// status that tells it from a later version (device and inode, size,
// modification time) with the permissions and owner it had, so that an
// editor can tell whether another program changed the file meanwhile and
// make a backup that keeps the file's permissions and owner.
//
//   auto v = platform::ReadFileVersion("D1.DAT");   // nothing when unreadable
//   ... later ...
//   auto now = platform::ReadFileVersion("D1.DAT");
//   if (now && now->bytes != v->bytes) ...          // changed by another program
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  long long modifiedNs = 0;  // the modification time, nanoseconds since the epoch
  unsigned mode = 0;         // permission bits (07777)
  unsigned owner = 0, group = 0;
};

struct FileVersion {
  std::string bytes;
  FileStamp stamp;
};

// A regular file's bytes and status, both through one open (so they belong
// together); nothing when the name is no regular file that can be read or
// it is larger than 64 MiB.  The name is taken as it is (no data folder).
std::optional<FileVersion> ReadFileVersion(const std::string& name);

// The longest name of a file the folder of path takes, in bytes (the file
// system's NAME_MAX; 255 when it does not say).
std::size_t MaxNameBytes(const std::string& path);

}  // namespace platform
