// Lock files: what is refused at once, how long a held lock is waited for, and what is said.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Deadline;
using testing_support::TempDir;

// Takes lock files through platform::FileLock and checks both answers it gives, held() and the
// text of failure(). Things that can be no lock file are refused before the wait limit has passed,
// while a lock held elsewhere is waited for up to that limit. ForeignHolder plays the other
// process inside the test, and one test lets go of it from a second thread during the wait.
constexpr uid_t kOtherUser =
    65534;  // "nobody": a user the tests may give files to when run as root

// Holds the lock of `path` through an open file description of its own, as another process does.
class ForeignHolder {
 public:
  explicit ForeignHolder(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_GE(fd_, 0);
    // flock belongs to the open file description, not to the process, so a second open of the same
    // file in this process meets this lock as a stranger's.
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~ForeignHolder() { release(); }
  // Closing the only descriptor gives up the lock. The -1 makes a second call, such as the one
  // from the destructor, do nothing.
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(FileLockTest, RefusesWhatIsNoLockFileOfTheUserAtOnce) {
  TempDir dir;
  const std::string target = dir.write("target", "kept");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* said;
  } cases[] = {
      {"FIFO", [](const std::string& path) { ASSERT_TRUE(testing_support::make_fifo(path)); },
       "not a regular file"},
      {"link to a file", [&](const std::string& path) { fs::create_symlink(target, path); },
       "symbolic link"},
      {"link to nothing",
       [&](const std::string& path) { fs::create_symlink(dir.file("nowhere"), path); },
       "symbolic link"},
      {"folder", [](const std::string& path) { fs::create_directory(path); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(".") + c.name + ".lock");
    c.make(path);
    // Taken without following links, so that a link replaced by a file would show as a change even
    // if the file it led to were intact.
    const fs::file_type before = fs::symlink_status(path).type();
    Deadline deadline(10);
    const auto start = std::chrono::steady_clock::now();
    platform::FileLock lock(path, true);
    EXPECT_FALSE(lock.held());
    // Sooner than the limit means that the refusal did not come from waiting in vain.
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::kLockWaitLimit);
    EXPECT_NE(lock.failure().find(c.said), std::string::npos) << lock.failure();
    EXPECT_NE(lock.failure().find(path), std::string::npos) << lock.failure();
    EXPECT_EQ(fs::symlink_status(path).type(), before);
  }
  // An open that followed the links could have emptied the target or made the file the dangling
  // link names.
  EXPECT_EQ(dir.read("target"), "kept");
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST(FileLockTest, RefusesALockFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const std::string path = dir.write(".theirs.lock", "");
  ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
  Deadline deadline(10);
  platform::FileLock lock(path, true);
  EXPECT_FALSE(lock.held());
  EXPECT_NE(lock.failure().find("of this user"), std::string::npos) << lock.failure();
  EXPECT_TRUE(fs::exists(path));
}

TEST(FileLockTest, WaitsABoundedTimeForAHeldLock) {
  TempDir dir;
  const std::string path = dir.file(".held.lock");
  Deadline deadline(30);
  {
    // The block ends the holder's lock, so the second half starts with the file free again.
    ForeignHolder holder(path);
    const auto start = std::chrono::steady_clock::now();
    platform::FileLock lock(path, true);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(lock.held());
    EXPECT_GE(waited, platform::kLockWaitLimit);
    // Two seconds of slack for a busy machine; the lower bound above shows that the wait was not
    // cut short.
    EXPECT_LT(waited, platform::kLockWaitLimit + std::chrono::seconds(2));
    EXPECT_NE(lock.failure().find("held by another process"), std::string::npos) << lock.failure();
    EXPECT_NE(lock.failure().find(path), std::string::npos) << lock.failure();
    EXPECT_TRUE(fs::exists(path));  // a lock not had removes nothing
  }
  // A lock released while it is waited for is taken.
  ForeignHolder holder(path);
  // The FileLock constructor blocks this thread, so the release has to come from another one. The
  // 200 ms must stay below kLockWaitLimit.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.release();
  });
  platform::FileLock lock(path, true);
  // Joined before any check, since the thread uses holder by reference and must be done before
  // holder goes.
  releaser.join();
  EXPECT_TRUE(lock.held());
  EXPECT_TRUE(lock.failure().empty());
}

// Here held() is false and failure() is empty, so a caller cannot take an empty failure() to mean
// that it has the lock.
TEST(FileLockTest, AMissingFolderGivesNoLockAndNoMessage) {
  TempDir dir;
  platform::FileLock lock(dir.file("missing/.x.lock"), true);
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(lock.failure().empty());
}

}  // namespace
