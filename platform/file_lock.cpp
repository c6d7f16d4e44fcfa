// Advisory locks between processes with flock on a lock file.
#include "file_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool lock_exclusive(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The locked file is still the one the name gives: the last holder may have removed it while this
// process waited, and a lock on a removed file guards nothing.
bool is_named_file(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(std::string lock_path, bool remove_when_released)
    : path_(std::move(lock_path)), remove_(remove_when_released) {
  for (;;) {
    int fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    if (!lock_exclusive(fd)) {
      close(fd);
      return;
    }
    if (is_named_file(fd, path_)) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that a waiter that then gets the lock sees it is gone.
  if (remove_) unlink(path_.c_str());
  close(fd_);
}

}  // namespace platform
