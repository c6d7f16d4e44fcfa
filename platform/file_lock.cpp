// Advisory locks between processes with flock on a lock file.
#include "file_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace platform {
namespace {

// How often a held lock is tried again while it is waited for.
constexpr std::chrono::milliseconds kLockRetryInterval{10};

enum class Attempt { locked, held_elsewhere, failed };

Attempt try_lock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::locked;
    if (errno == EWOULDBLOCK) return Attempt::held_elsewhere;
    if (errno != EINTR) return Attempt::failed;
  }
}

// Tries the lock until it is had or the deadline passes.
Attempt lock_before(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    Attempt attempt = try_lock(fd);
    if (attempt != Attempt::held_elsewhere || std::chrono::steady_clock::now() >= deadline)
      return attempt;
    std::this_thread::sleep_for(kLockRetryInterval);
  }
}

// The locked file is still the one the name gives: the last holder may have removed it while this
// process waited, and a lock on a removed file guards nothing.
bool is_named_file(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// A lock file is a regular file of the calling user: a FIFO would never take a lock, and a file
// another user may lock could be held by them for ever.
bool is_own_regular_file(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

}  // namespace

FileLock::FileLock(std::string lock_path, bool remove_when_released)
    : path_(std::move(lock_path)), remove_(remove_when_released) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
  for (;;) {
    // O_NOFOLLOW refuses a link at the name, O_NONBLOCK keeps a FIFO there from blocking the open.
    int fd = open(path_.c_str(),
                  O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == ELOOP) failure_ = "The lock file is a symbolic link:\r\n" + path_;
      if (errno == EISDIR)
        failure_ = "The lock file is not a regular file of this user:\r\n" + path_;
      return;
    }
    if (!is_own_regular_file(fd)) {
      close(fd);
      failure_ = "The lock file is not a regular file of this user:\r\n" + path_;
      return;
    }
    Attempt attempt = lock_before(fd, deadline);
    if (attempt != Attempt::locked) {
      close(fd);
      if (attempt == Attempt::held_elsewhere)
        failure_ = "The lock file has been held by another process for more than " +
                   std::to_string(kLockWaitLimit.count()) + " seconds:\r\n" + path_;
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
