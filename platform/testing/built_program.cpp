// Locating the built program folder and running a copy of it.
#include "platform/testing/built_program.h"

#include <cstdlib>

#include "platform/process.h"
#include "platform/testing/scoped_environment.h"

namespace testing_support {

// Reads the program folder from the environment, and runs the program of a given folder to its
// end. An empty variable counts as unset.
std::optional<std::string> built_program_folder() {
  const char* named = std::getenv("KELVO_BIN_DIR");
  if (named == nullptr || *named == '\0') return std::nullopt;
  return std::string(named);
}

int run_program_unattended(const std::string& program_folder, const std::string& ini,
                           const std::string& data, const std::string& win_ini) {
  // Outside the 0 to 255 of a normal exit status, so the two cannot be confused.
  constexpr int kNotRun = -1000;
  // Both settings last until the wait is over.
  ScopedEnvironment wininit("KELVO_WININI", win_ini.c_str());
  ScopedEnvironment offscreen("QT_QPA_PLATFORM", "offscreen");
  const auto process =
      platform::start_process(program_folder + "/kelvo_32", {"/A", "/E", "/F:" + ini, data});
  if (!process) return kNotRun;
  return platform::wait_process(*process).value_or(kNotRun);
}

}  // namespace testing_support
