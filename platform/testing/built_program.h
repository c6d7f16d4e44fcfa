// The built program folder (build/bin) that ctest names to every test in KELVO_BIN_DIR, and the
// unattended run of a copy of it that the end-to-end tests make.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Nothing when the test runs outside ctest and KELVO_BIN_DIR is not set.
std::optional<std::string> built_program_folder();

// Runs `program_folder`/kelvo_32 unattended ("/A /E /F:ini data") without a display, with its
// WIN.INI at `win_ini`: the program's exit code, or -1000 when it cannot be started or waited for.
int run_program_unattended(const std::string& program_folder, const std::string& ini,
                           const std::string& data, const std::string& win_ini);

}  // namespace testing_support
