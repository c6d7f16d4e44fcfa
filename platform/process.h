// Starting programs with an argument vector, never through a shell, and waiting for their exit
// code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_export.h"

namespace platform {

using ProcessId = int;

enum class StartMode {
  waited,    // the caller waits for it with wait_process
  detached,  // runs in a session of its own and is reaped when it ends; it cannot be waited for
};

// Starts `program` with `arguments` (after the program name, each passed as it is) and the caller's
// environment. A program name with a separator ("/" or "\") is that file; a bare name is looked up
// on PATH. Nothing when it cannot be started, with the reason in *error when given.
KELVO_PLATFORM_API std::optional<ProcessId> start_process(std::string_view program,
                                                          const std::vector<std::string>& arguments,
                                                          StartMode mode = StartMode::waited,
                                                          std::string* error = nullptr);

// Waits until the process ends and gives its exit code, or 128 + the signal that ended it; nothing
// when it is not a waitable child of this process.
KELVO_PLATFORM_API std::optional<int> wait_process(ProcessId process);

}  // namespace platform
