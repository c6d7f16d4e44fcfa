// The built program folder (build/bin) that ctest names to every test in KELVO_BIN_DIR.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Nothing when the test runs outside ctest and KELVO_BIN_DIR is not set.
std::optional<std::string> built_program_folder();

}  // namespace testing_support
