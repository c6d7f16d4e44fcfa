// Mailslots: names, boundaries and order, one live server per name, stale sockets, size limits,
// private sockets and messages from another process.
#include "platform/mailslot.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::MailslotError;
using platform::MailslotServer;

// Runs the mailslot calls over real Unix sockets in a runtime folder of the test's own. Most tests
// create a server under kName, send with mailslot_write and then read from the server in the same
// thread, so a message must be queued by the time the write returns. The server has to exist
// before the write, because a write that finds none reports no_server and keeps nothing. Failures
// are told apart by MailslotError, and an empty optional from read means that no message waits.
constexpr char kName[] = "\\\\.\\mailslot\\kelvo\\cmd";

// Each test gets its own runtime folder, so no test meets another's sockets.
class MailslotTest : public ::testing::Test {
 protected:
  // Must stay declared before runtime_variable_, which takes its path: members are built in this
  // order and destroyed in reverse.
  testing_support::TempDir runtime_;
  testing_support::ScopedEnvironment runtime_variable_{"XDG_RUNTIME_DIR", runtime_.path().c_str()};
};

TEST_F(MailslotTest, MapsWindowsNamesToSafeFileNames) {
  // Parts are lowercased and joined with dots after "mailslot-". A dot inside a part therefore
  // becomes %2E, or "b.c" and "b\c" would share one socket. The percent sign is escaped as well,
  // so an escape can't be confused with a literal name. For example, "a b.c" gives "a%20b%2Ec".
  struct Case {
    const char* name;
    const char* file;  // null: refused
  } cases[] = {
      {"\\\\.\\mailslot\\kelvo\\cmd", "mailslot-kelvo.cmd"},
      {"//./MailSlot/Kelvo/CMD", "mailslot-kelvo.cmd"},
      {"\\\\*\\mailslot\\kelvo\\cmd", "mailslot-kelvo.cmd"},
      {"\\\\.\\mailslot\\a b.c", "mailslot-a%20b%2Ec"},
      {"\\\\.\\mailslot\\100%", "mailslot-100%25"},
      {"\\\\.\\mailslot\\x\\\\y", "mailslot-x.y"},
      {"\\\\.\\mailslot\\..\\etc", nullptr},
      {"\\\\.\\mailslot\\.", nullptr},
      {"\\\\.\\mailslot\\", nullptr},
      {"kelvo\\cmd", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> file = platform::mailslot_file_name(c.name);
    // A null `file` has to be sorted out first, since comparing a string with a null pointer is
    // undefined.
    if (c.file == nullptr) {
      EXPECT_FALSE(file) << c.name << " gave " << file.value_or("");
    } else {
      // The fallback text matches no expected name, so a wrong refusal shows up as a plain
      // mismatch.
      EXPECT_EQ(file.value_or("(refused)"), c.file) << c.name;
    }
  }
  EXPECT_EQ(platform::mailslot_path(kName), runtime_.file("mailslot-kelvo.cmd"));
}

TEST_F(MailslotTest, RoundTripKeepsBoundariesAndOrder) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 1000);
  ASSERT_TRUE(server);
  // The empty string checks that a message of no bytes is still a message. The one of 1000 bytes
  // is exactly as long as the server accepts.
  const std::string messages[] = {"first", "", "second message", std::string(1000, 'x'), "last"};
  for (const std::string& message : messages)
    EXPECT_EQ(platform::mailslot_write(kName, message), MailslotError::none);

  // Taken before any read: five messages wait, the empty one included, and the next is "first"
  // with 5 bytes. Asking must not consume anything, as the loop below still reads all five.
  platform::MailslotInfo info = server->info();
  EXPECT_EQ(info.waiting, std::size(messages));
  EXPECT_EQ(info.next_size, 5u);
  // An empty optional is not equal to "", so the second round tells an empty message from an empty
  // queue.
  for (const std::string& message : messages) EXPECT_EQ(server->read(), message);
  EXPECT_FALSE(server->read());
}

TEST_F(MailslotTest, ReadingWhenEmptyGivesNothing) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 100);
  ASSERT_TRUE(server);
  EXPECT_FALSE(server->read());
  platform::MailslotInfo info = server->info();
  // The size is absent rather than 0, because 0 is the size of a waiting empty message.
  EXPECT_FALSE(info.next_size);
  EXPECT_EQ(info.waiting, 0u);
}

TEST_F(MailslotTest, SecondCreateFailsWhileTheFirstLives) {
  std::unique_ptr<MailslotServer> first = MailslotServer::create(kName, 100);
  ASSERT_TRUE(first);
  std::string path = first->path();
  MailslotError error = MailslotError::none;
  // Differs from kName in case only, so both names lead to the same socket file.
  EXPECT_FALSE(MailslotServer::create("\\\\.\\MAILSLOT\\Kelvo\\Cmd", 100, &error));
  EXPECT_EQ(error, MailslotError::exists);

  // Destroying the server removes its socket file and frees the name for the next create.
  first.reset();
  EXPECT_FALSE(platform::file_exists(path));
  // `error` still holds `exists` from the refused create, so the check below proves that success
  // overwrites it.
  EXPECT_TRUE(MailslotServer::create(kName, 100, &error));
  EXPECT_EQ(error, MailslotError::none);
}

TEST_F(MailslotTest, StaleSocketIsReplaced) {
  std::optional<std::string> path = platform::mailslot_path(kName);
  ASSERT_TRUE(path);
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy() adds no terminating null; the zeroed address supplies it.
  path->copy(address.sun_path, path->size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);  // as a crashed server leaves it: the file stays, no one serves it

  // The file exists but no socket is behind it, and this must look to a writer just like a missing
  // file. The message is not kept: the new server's first read gives "hello".
  EXPECT_EQ(platform::mailslot_write(kName, "lost"), MailslotError::no_server);
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 100);
  ASSERT_TRUE(server);
  EXPECT_EQ(platform::mailslot_write(kName, "hello"), MailslotError::none);
  EXPECT_EQ(server->read(), "hello");
}

TEST_F(MailslotTest, WriteWithoutServerFails) {
  EXPECT_EQ(platform::mailslot_write(kName, "nobody"), MailslotError::no_server);
  EXPECT_EQ(platform::mailslot_write("not a mailslot", "x"), MailslotError::bad_name);
}

TEST_F(MailslotTest, OversizeMessageIsNotDeliveredButTheNextOnesAre) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 10);
  ASSERT_TRUE(server);
  EXPECT_EQ(platform::mailslot_write(kName, "0123456789"), MailslotError::none);
  // 11 bytes against a maximum of 10. The writer still gets `none`; only the server's
  // dropped_count tells of the loss.
  EXPECT_EQ(platform::mailslot_write(kName, "0123456789A"), MailslotError::none);
  EXPECT_EQ(platform::mailslot_write(kName, "after"), MailslotError::none);
  EXPECT_EQ(server->read(), "0123456789");
  // One read passes over the oversize message and returns the next good one, instead of reporting
  // an empty queue in between.
  EXPECT_EQ(server->read(), "after");
  EXPECT_FALSE(server->read());
  EXPECT_EQ(server->dropped_count(), 1u);
}

TEST_F(MailslotTest, WriteRefusesMoreThanTheLimit) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 0);  // 0: the limit
  ASSERT_TRUE(server);
  EXPECT_EQ(server->max_message_size(), platform::kMailslotMessageLimit);
  std::string largest(platform::kMailslotMessageLimit, 'm');
  // One byte over the general limit is refused at the writer, unlike a message that is only over a
  // server's own maximum. Nothing of it is queued, as the reads below show.
  EXPECT_EQ(platform::mailslot_write(kName, largest + "m"), MailslotError::too_large);
  EXPECT_EQ(platform::mailslot_write(kName, largest), MailslotError::none);
  EXPECT_EQ(server->read(), largest);
  EXPECT_FALSE(server->read());
}

TEST_F(MailslotTest, SocketFileIsPrivate) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 100);
  ASSERT_TRUE(server);
  struct stat info;
  ASSERT_EQ(lstat(server->path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The mask takes in the set-id and sticky bits too, so the mode must be 0600 exactly.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(MailslotTest, MessageFromAnotherProcessArrives) {
  std::unique_ptr<MailslotServer> server = MailslotServer::create(kName, 100);
  ASSERT_TRUE(server);
  std::string helper = platform::program_folder() + "/platform_test_helper";
  std::optional<platform::ProcessId> child =
      platform::start_process(helper, {"mailslot", kName, "from a child", "and another"});
  ASSERT_TRUE(child);
  // Waiting first guarantees that both messages were sent; a read made earlier could find the
  // queue still empty.
  EXPECT_EQ(platform::wait_process(*child), 0);
  EXPECT_EQ(server->read(), "from a child");
  EXPECT_EQ(server->read(), "and another");
}

TEST_F(MailslotTest, FallsBackToAPrivateFolderInTmp) {
  std::string expected = "/tmp/kelvo-" + std::to_string(geteuid());
  std::string open_folder = runtime_.file("open");
  ASSERT_EQ(mkdir(open_folder.c_str(), 0755), 0);
  // The umask can narrow the mode given to mkdir. With 077 the folder would come out private and
  // no longer be a case for refusal, so the mode is set again here.
  ASSERT_EQ(chmod(open_folder.c_str(), 0755), 0);
  // Unset, empty, relative and open to others: each value must be passed over. The cast gives the
  // list a single element type, which a bare nullptr would prevent.
  for (const char* runtime :
       {static_cast<const char*>(nullptr), "", "relative", open_folder.c_str()}) {
    runtime_variable_.set(runtime);
    EXPECT_EQ(platform::mailslot_folder(), expected) << (runtime ? runtime : "(unset)");
  }
  struct stat info;
  // lstat does not follow links, so a link planted under this name would fail the folder check.
  ASSERT_EQ(lstat(expected.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(info.st_uid, geteuid());
}

}  // namespace
