// Running a program in a folder of the test's choosing with its standard output and error kept.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CapturedRun {
  int exit_code = -1000;  // -1000 when the program could not be started or waited for
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `working_folder`; its output and error go into stdout.txt and
// stderr.txt of `capture_folder` and are read back.
CapturedRun run_captured(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_folder, const std::string& capture_folder);

}  // namespace testing_support
