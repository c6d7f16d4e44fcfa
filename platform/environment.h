// The process's environment variables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform_export.h"

namespace platform {

// The value of the environment variable `name`; nothing when it is not set (an empty value is a
// value).
KELVO_PLATFORM_API std::optional<std::string> environment_value(std::string_view name);

// Sets the environment variable `name` to `value`, for this process and the processes it starts;
// false when it cannot be set (a name that is empty or holds "=", or no memory).
KELVO_PLATFORM_API bool set_environment_value(std::string_view name, std::string_view value);

}  // namespace platform
