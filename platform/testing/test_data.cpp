// Locating the real test data.
#include "platform/testing/test_data.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/paths.h"

namespace testing_support {

// Joins the relative path to the data root and returns it only if file_status() finds something
// there. An empty KELVO_TESTDATA counts as unset and selects the folder beside the project.
std::optional<std::string> test_data_path(std::string_view relative) {
  const char* named = std::getenv("KELVO_TESTDATA");
  std::string root = (named != nullptr && *named != '\0')
                         ? std::string(named)
                         : platform::join_path(KELVO_SOURCE_DIR, "../shared/testdata");
  std::string path = platform::join_path(root, relative);
  if (!platform::file_status(path)) return std::nullopt;
  return path;
}

}  // namespace testing_support
