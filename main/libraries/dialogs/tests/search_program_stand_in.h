// The outside search program's stand-in for tests: a script named VORNMS$.EXE that writes the
// words it is started with, each followed by "|", into "args.txt" beside it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/temp_dir.h"

namespace testing_support {

// Writes the stand-in into `dir`, executable, and answers its path.
inline std::string write_search_program_stand_in(const TempDir& dir) {
  const std::string program =
      dir.write("VORNMS$.EXE",
                "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

// The words the stand-in in `dir` was started with, waited for up to three seconds; empty when it
// was not started.
inline std::string search_program_words(const TempDir& dir) {
  const std::string words = dir.file("args.txt");
  for (int i = 0; i < 300 && !std::filesystem::exists(words); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(words) ? dir.read("args.txt") : std::string();
}

}  // namespace testing_support
