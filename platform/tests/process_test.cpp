// Process start: exit codes, arguments passed untouched without a shell, missing programs, detached
// starts.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

namespace {

// The helper (tests/fixtures/platform_test_helper.cpp) is built beside the test program.
std::string helper() {
  // The path is built from the test program's own folder, so the tests do not depend on the
  // directory they are run from.
  return platform::program_folder() + "/platform_test_helper";
}

// The codes 0, 1 and 7 tell a passed-on exit code from a mere success flag; the env case also
// shows that arguments reach the program, since env exits with the code of the "false" it runs.
TEST(ProcessTest, GivesTheExitCode) {
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    int exit_code;
  } cases[] = {
      {"/usr/bin/true", {}, 0},
      {"/usr/bin/false", {}, 1},
      {"\\usr\\bin\\true", {}, 0},  // Windows separators
      {"true", {}, 0},              // found on PATH
      {"/usr/bin/env", {"false"}, 1},
      {helper(), {"exit", "7"}, 7},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<platform::ProcessId> process =
        platform::start_process(c.program, c.arguments, platform::StartMode::waited, &error);
    // An assertion, not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(process) << c.program << ": " << error;
    EXPECT_EQ(platform::wait_process(*process), c.exit_code) << c.program;
  }
}

TEST(ProcessTest, ArgumentsArriveUntouched) {
  testing_support::TempDir dir;
  std::string out = dir.file("args");
  // A shell would split, expand or run parts of these words, and would drop an unquoted empty one.
  const std::vector<std::string> words = {"a b; rm -rf x $(y)", "", "'q' \"dq\" * ?", "C:\\a\\b",
                                          "`x` | > <"};
  std::vector<std::string> arguments = {"args", out};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::optional<platform::ProcessId> process = platform::start_process(helper(), arguments);
  ASSERT_TRUE(process);
  ASSERT_EQ(platform::wait_process(*process), 0);

  std::string expected;
  // Each word ends with a NUL, which no argument can contain, so the empty second word still shows
  // as one byte and two joined words cannot pass for separate ones.
  for (const std::string& word : words) expected += word + '\0';
  EXPECT_EQ(dir.read("args"), expected);
}

TEST(ProcessTest, MissingProgramFails) {
  for (const char* program : {"/nonexistent/kelvo-program", "kelvo-no-such-program", ""}) {
    std::string error;
    EXPECT_FALSE(platform::start_process(program, {}, platform::StartMode::waited, &error))
        << program;
    EXPECT_FALSE(error.empty()) << program;
  }
}

// To waitpid, 0 and -1 mean a group of children or any child, so they must not be taken for a
// process to wait for; the test's own id is valid but is not its child.
TEST(ProcessTest, WaitingForNoChildGivesNothing) {
  EXPECT_FALSE(platform::wait_process(0));
  EXPECT_FALSE(platform::wait_process(-1));
  EXPECT_FALSE(platform::wait_process(getpid()));
}

TEST(ProcessTest, DetachedProcessRuns) {
  testing_support::TempDir dir;
  std::string out = dir.file("detached");
  std::optional<platform::ProcessId> process =
      platform::start_process(helper(), {"args", out, "alone"}, platform::StartMode::detached);
  ASSERT_TRUE(process);
  // Waits for the file the helper renames into place, with a generous deadline.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The test polls for the output instead of calling wait_process, and the deadline turns a start
  // that never happens into a failure instead of a hang.
  while (!platform::file_exists(out) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(dir.read("detached"), std::string("alone") + '\0');
}

}  // namespace
