// The search program's command split into executable and argument words, and started without a
// shell.
#include "jobs/services/search_program_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/testing/temp_dir.h"

namespace {

// The executable's own name marks where the path ends, so a folder with blanks needs no quotes:
// "/opt/my search/VORNMS$.EXE" stays one path. If that name does not occur, the first word or
// quoted part is taken instead.
TEST(SplitSearchProgramCommandTest, TakesTheExecutableUpToItsNameAndSplitsTheRest) {
  struct Case {
    std::string command;
    std::string executable;
    // Quotes hold a word together and are removed, while a quote of the other sort inside them
    // stays: 'c"d' gives c"d. Nothing is expanded, so $HOME stays as written.
    std::vector<std::string> arguments;
  } cases[] = {
      {"/opt/s/VORNMS$.EXE /INSTRUMENT", "/opt/s/VORNMS$.EXE", {"/INSTRUMENT"}},
      {"\"D:\\SEARCH\\VORNMS\\VORNMS$.EXE\"  /INSTRUMENT",
       "D:\\SEARCH\\VORNMS\\VORNMS$.EXE",
       {"/INSTRUMENT"}},
      {"D:\\SEARCH\\VORNMS\\VORNMS$.EXE  /INSTRUMENT",
       "D:\\SEARCH\\VORNMS\\VORNMS$.EXE",
       {"/INSTRUMENT"}},
      {"/opt/my search/VORNMS$.EXE", "/opt/my search/VORNMS$.EXE", {}},
      {"\"/opt/my search/VORNMS$.EXE\"", "/opt/my search/VORNMS$.EXE", {}},
      {"  /opt/s/vornms$.exe /INSTRUMENT", "/opt/s/vornms$.exe", {"/INSTRUMENT"}},
      // A name that only contains the executable's name is a folder of the path, no cut.
      {"/opt/XVORNMS$.EXE.d/VORNMS$.EXE /A", "/opt/XVORNMS$.EXE.d/VORNMS$.EXE", {"/A"}},
      {"/opt/s/VORNMS$.EXE /INSTRUMENT \"a b\" 'c\"d' $HOME",
       "/opt/s/VORNMS$.EXE",
       {"/INSTRUMENT", "a b", "c\"d", "$HOME"}},
      {"/opt/s/other -x", "/opt/s/other", {"-x"}},
      {"x; rm -rf ~", "x;", {"rm", "-rf", "~"}},
      {"\"/opt/a b/other\" -x", "/opt/a b/other", {"-x"}},
      {"", "", {}},
      {"   ", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const brenix::SearchProgramCommand split = brenix::SplitSearchProgramCommand(c.command);
    EXPECT_EQ(split.executable, c.executable);
    EXPECT_EQ(split.arguments, c.arguments);
  }
}

// A small script takes the executable's place and records its arguments, which shows what a
// started program really receives.
TEST(SplitSearchProgramCommandTest, StartedProgramGetsEachWordUnexpanded) {
  testing_support::TempDir dir;
  const std::string executable = dir.file("search program/VORNMS$.EXE");
  // The script writes one argument per line into argv in its own folder, so a word that was split
  // or expanded on the way would show up as different lines.
  dir.write("search program/VORNMS$.EXE",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argv\"\n");
  // Without the execute permission the script could not be started directly.
  ASSERT_EQ(chmod(executable.c_str(), 0755), 0);

  const brenix::SearchProgramCommand split =
      brenix::SplitSearchProgramCommand(executable + " /INSTRUMENT $HOME;x");
  ASSERT_EQ(split.executable, executable);
  std::optional<platform::ProcessId> process =
      platform::start_process(split.executable, split.arguments);
  ASSERT_TRUE(process);
  // The script has to end before argv is read, or the file could still be missing or incomplete.
  ASSERT_EQ(platform::wait_process(*process), 0);
  EXPECT_EQ(dir.read("search program/argv"), "/INSTRUMENT\n$HOME;x\n");

  // A command without the executable's name gives its first word, which no shell interprets.
  const brenix::SearchProgramCommand plain = brenix::SplitSearchProgramCommand("x; rm -rf ~");
  // The first word keeps its semicolon, and no program is called "x;", so the start fails and the
  // words after it are never run as a command.
  EXPECT_FALSE(platform::start_process(plain.executable, plain.arguments));
}

}  // namespace
