// A fixture for tests that analyse runs with a copy of the built program against the MassBank
// library, over m/z 50 to 610.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

class MassbankProgramRun : public ::testing::Test {
 protected:
  // Copies the built program into the test's folder and writes the library and the run INI
  // beside it; false when the MassBank records are missing (the test then skips).
  bool prepare_program() {
    auto records = library_support::massbank_records();
    if (!records) return false;
    const std::optional<std::string> bin = testing_support::built_program_folder();
    EXPECT_TRUE(bin) << "KELVO_BIN_DIR names the built program folder";
    if (!bin) return false;
    std::filesystem::copy(*bin, dir_.file("bin"), std::filesystem::copy_options::recursive);
    const std::string massbank =
        dir_.write("massbank.msl", library_support::library_text(*records, "\r\n"));
    ini_ = dir_.write("run.ini", "[DA-ZIDO PARMS]\r\nLIB=" + massbank +
                                     "\r\nLOMASS=50\r\nMXMASS=610\r\nHIGHMZAUTO=1\r\n");
    return true;
  }

  // The program's exit code, -1000 when it cannot be started.
  int Run(const std::string& data) {
    return testing_support::run_program_unattended(dir_.file("bin"), ini_, data,
                                                   dir_.file("win.ini"));
  }

  testing_support::TempDir dir_;
  std::string ini_;
};
