// The folder of real GC/MS test data: $KELVO_TESTDATA, else ../shared/testdata beside the project.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// The path of a file or folder below the test-data folder; nothing when it is absent, so that the
// test can skip saying why.
std::optional<std::string> test_data_path(std::string_view relative);

}  // namespace testing_support
