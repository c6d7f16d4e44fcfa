// The process's environment variables.
#include "environment.h"

#include <stdlib.h>

namespace platform {

// Wraps getenv and setenv, copying each view into a string because the C calls need a terminating
// null.
std::optional<std::string> environment_value(std::string_view name) {
  const char* value = getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool set_environment_value(std::string_view name, std::string_view value) {
  // The 1 lets setenv overwrite a value already set.
  return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

}  // namespace platform
