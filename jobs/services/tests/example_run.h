// The synthetic example run analysed by a copy of the built program in a test's own folder, for
// tests that read the result files the program writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

namespace example_run {

// Analyses a copy of the example's EXAMPLE.D in `dir` with a copy of the program folder and its
// default library; the results lie beside it (EXAMPLE.ELU, EXAMPLE.FIN). Nothing, with the reason
// in `skip`, when the program or the example is not built; a failed run fails the test.
inline bool analyse(const testing_support::TempDir& dir, std::string* skip) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) {
    *skip = "KELVO_BIN_DIR is not set";
    return false;
  }
  if (!platform::file_exists(*bin + "/example/EXAMPLE.D/DATA.MS")) {
    *skip = "the example run is not built";
    return false;
  }
  std::filesystem::copy(*bin, dir.file("bin"), std::filesystem::copy_options::recursive);
  std::filesystem::copy(*bin + "/example/EXAMPLE.D", dir.file("EXAMPLE.D"));
  const std::string ini =
      dir.write("example.ini",
                "[DA-ZIDO PARMS]\r\nLIB=" + dir.file("bin/dazido.msl") + "\r\nHIGHMZAUTO=1\r\n");
  const int code = testing_support::run_program_unattended(
      dir.file("bin"), ini, dir.file("EXAMPLE.D"), dir.file("win.ini"));
  EXPECT_EQ(code, 0);
  return code == 0;
}

}  // namespace example_run
