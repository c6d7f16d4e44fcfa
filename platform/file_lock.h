// An exclusive advisory lock that processes of the system take on a lock file to serialise their
// changes of one file or folder.
#pragma once

#include <string>

namespace platform {

class FileLock {
 public:
  // Waits until this process holds the lock of `lock_path`; the file is made (mode 0600) when
  // missing, and a symbolic link there is refused. With `remove_when_released` the file is removed
  // again on release, so that no lock file stays beside the file it guards.
  FileLock(std::string lock_path, bool remove_when_released);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be made or locked.
  bool held() const { return fd_ >= 0; }

 private:
  std::string path_;
  bool remove_;
  int fd_ = -1;
};

}  // namespace platform
