// A lock on a folder, held while two files in it are put in place together
// (exclusive) or read together (shared), so that no reader or other writer
// comes between the two: flock(2) on the folder itself, which leaves no
// lock file behind.  Where the file system has no such locks (some network
// file systems) the lock is not held and the files are written or read as
// they would be without it.
#pragma once

#include <string>

namespace platform {

class FolderLock {
 public:
  enum Kind { Shared, Exclusive };
  FolderLock(const std::string& folder, Kind kind);  // waits for the lock
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The folder of a file name ("." for a bare name, "/" for one in the root).
std::string FolderOf(const std::string& name);

}  // namespace platform
