// Locating the built program folder.
#include "platform/testing/built_program.h"

#include <cstdlib>

namespace testing_support {

std::optional<std::string> built_program_folder() {
  const char* named = std::getenv("KELVO_BIN_DIR");
  if (named == nullptr || *named == '\0') return std::nullopt;
  return std::string(named);
}

}  // namespace testing_support
