// The command mailslot: whole messages with a NUL behind them, messages too large for the capacity
// left in the slot, arrival order, the 400-byte maximum, one owner of the name and writers in other
// processes.
#include "jobs/services/hp_mailslot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mailslot.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

using Slot = std::unique_ptr<platform::MailslotServer>;

// Test buffers are one byte larger than this, because the NUL goes behind the message and is not
// counted in the capacity.
constexpr unsigned kProgramCapacity = 512;  // what the main program passes

// Each test has its own runtime folder, so tests running at once never share the mailslot.
class HpMailslotTest : public ::testing::Test {
 protected:
  // Turns the untyped HANDLE back into the platform::MailslotServer it points to and takes
  // ownership. Destroying the returned Slot closes the server and frees the name, so a test must
  // keep the Slot alive as long as it wants to receive.
  Slot open() {
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(OpenMailSlotForHP(nullptr, &handle), 1);
    EXPECT_NE(handle, nullptr);
    return Slot(static_cast<platform::MailslotServer*>(handle));
  }

  // Must stay declared before runtime_variable_, whose initializer reads this folder's path;
  // members are built in order of declaration and destroyed in reverse.
  testing_support::TempDir runtime_;
  testing_support::ScopedEnvironment runtime_variable_{"XDG_RUNTIME_DIR", runtime_.path().c_str()};
};

// One call of CheckMailSlotForHP: the capacity goes in through the length argument and the length
// is what the same variable holds afterwards. Result 0 with length 20 means a 20-byte message
// still waits for a larger buffer; result 1 with length 0 means the slot was empty.
struct Check {
  unsigned capacity;
  int result;
  unsigned length;
  std::string text;  // delivered when result is 1 and length > 0
};

TEST_F(HpMailslotTest, ChecksDeliverWaitingMessagesByTheCapacityRule) {
  struct Case {
    const char* what;
    std::vector<std::string> written;
    std::vector<Check> checks;
  } cases[] = {
      {"a full-size message fills the capacity exactly",
       {std::string(400, 'x')},
       {{400, 1, 400, std::string(400, 'x')}}},
      {"a message larger than the capacity stays until a larger capacity takes it",
       {"/A /E /F:a.ini run.D"},
       {{10, 0, 20, ""}, {10, 0, 20, ""}, {kProgramCapacity, 1, 20, "/A /E /F:a.ini run.D"}}},
      {"messages come in the order they were written",
       {"first", "second"},
       {{kProgramCapacity, 1, 5, "first"},
        {kProgramCapacity, 1, 6, "second"},
        {kProgramCapacity, 1, 0, ""}}},
      {"an empty slot has nothing to do", {}, {{kProgramCapacity, 1, 0, ""}}},
      {"a message over 400 bytes never arrives",
       {std::string(401, 'y'), "next"},
       {{kProgramCapacity, 1, 4, "next"}, {kProgramCapacity, 1, 0, ""}}},
  };
  // The slot lives for one pass only, so the name is free again when the next case opens it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot slot = open();
    ASSERT_TRUE(slot);
    // The write of 401 bytes also has to report no error: the writer is not told that its message
    // will never arrive.
    for (const std::string& message : c.written)
      ASSERT_EQ(platform::mailslot_write(kHpMailslotName, message), platform::MailslotError::none);
    for (const Check& check : c.checks) {
      // Filled with '#' so that a NUL at buffer[length] can only come from the call; the extra
      // byte gives a 400-byte message at capacity 400 room for it.
      std::vector<char> buffer(check.capacity + 1, '#');
      unsigned length = check.capacity;
      EXPECT_EQ(CheckMailSlotForHP(slot.get(), buffer.data(), &length), check.result);
      EXPECT_EQ(length, check.length);
      if (check.result == 1 && length > 0) {
        EXPECT_EQ(std::string(buffer.data(), length), check.text);
        EXPECT_EQ(buffer[length], '\0');
      }
    }
  }
}

TEST_F(HpMailslotTest, NullHandleOrBufferAnswersNothingTaken) {
  char buffer[kProgramCapacity + 1];
  unsigned length = kProgramCapacity;
  EXPECT_EQ(CheckMailSlotForHP(nullptr, buffer, &length), 0);
  EXPECT_EQ(length, 0u);

  Slot slot = open();
  ASSERT_TRUE(slot);
  // This message must outlast the two refused calls below, one without a buffer and one without a
  // length; the last call still reads it whole.
  ASSERT_EQ(platform::mailslot_write(kHpMailslotName, "kept"), platform::MailslotError::none);
  length = kProgramCapacity;
  EXPECT_EQ(CheckMailSlotForHP(slot.get(), nullptr, &length), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(CheckMailSlotForHP(slot.get(), buffer, nullptr), 0);
  length = kProgramCapacity;
  EXPECT_EQ(CheckMailSlotForHP(slot.get(), buffer, &length), 1);
  EXPECT_EQ(std::string(buffer), "kept");
}

TEST_F(HpMailslotTest, SecondOpenWhileTheFirstLivesFails) {
  Slot first = open();
  ASSERT_TRUE(first);
  // Starts as a non-null value, so finding null afterwards proves that the failed open cleared it.
  HANDLE second = reinterpret_cast<HANDLE>(1);
  EXPECT_EQ(OpenMailSlotForHP(nullptr, &second), 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(OpenMailSlotForHP(nullptr, nullptr), 0);

  first.reset();  // the main program's close at shut-down frees the name
  // The Slot returned here is a temporary and closes again at the end of this statement.
  EXPECT_TRUE(open());
}

TEST_F(HpMailslotTest, MessageFromAnotherProcessArrives) {
  Slot slot = open();
  ASSERT_TRUE(slot);
  // The platform tests' helper program is built beside the test programs.
  const std::string message = "/A /E \"/data/my run.D\"";
  std::string error;
  std::optional<platform::ProcessId> writer = platform::start_process(
      platform::program_folder() + "/platform_test_helper", {"mailslot", kHpMailslotName, message},
      platform::StartMode::waited, &error);
  ASSERT_TRUE(writer) << error;
  // The slot is checked just once below, so the writer has to be finished before that; its exit
  // code 0 also shows that the write succeeded.
  ASSERT_EQ(platform::wait_process(*writer), 0);

  char buffer[kProgramCapacity + 1];
  unsigned length = kProgramCapacity;
  EXPECT_EQ(CheckMailSlotForHP(slot.get(), buffer, &length), 1);
  EXPECT_EQ(length, message.size());
  EXPECT_EQ(std::string(buffer), message);
}

}  // namespace
