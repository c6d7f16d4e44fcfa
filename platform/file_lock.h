// An exclusive advisory lock that processes of the system take on a lock file to serialise their
// changes of one file or folder.
#pragma once

#include <chrono>
#include <string>

#include "platform_export.h"

namespace platform {

// How long a lock that another process holds is waited for before taking it fails: the holders
// keep it for the moment of one file change, so a lock held longer belongs to a process that hangs.
constexpr std::chrono::seconds kLockWaitLimit{5};

class KELVO_PLATFORM_API FileLock {
 public:
  // Waits until this process holds the lock of `lock_path`, at most kLockWaitLimit; the file is
  // made (mode 0600) when missing. It is opened without waiting and only when it is a regular file
  // of the calling user: a symbolic link, a FIFO or a file of another user there is refused at
  // once. With `remove_when_released` the file is removed again on release, so that no lock file
  // stays beside the file it guards.
  FileLock(std::string lock_path, bool remove_when_released);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be made, was refused or stayed locked too long.
  bool held() const { return fd_ >= 0; }
  // Why the lock file was refused or stayed locked, naming it, as a message for the user; empty
  // while held and when the lock file could not be made at all (a missing or read-only folder,
  // where nothing can be written beside it either).
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  bool remove_;
  int fd_ = -1;
  std::string failure_;
};

}  // namespace platform
