// Program-wide values the dialogs ask for.
#include "main/shell/startup/program_values.h"

#include "main/engine/run/engine_state.h"
#include "main/shell/startup/startup.h"

// Reads and sets paths kept in the shell state and the program-wide context; a null results path
// is stored as an empty one.
std::string get_program_folder() {
  return shell_state().paths.program_folder;
}

std::string get_result_file_name() {
  return engine_context().results_path;
}

void set_result_file_name(const char* path) {
  set_context_path(engine_context().results_path, path != nullptr ? path : "");
}

std::string get_short_path(const std::string& full_path) {
  return full_path;
}
