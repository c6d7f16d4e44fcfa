// The entry of the main program. A run that shows no window starts here without Qt; a
// run with windows is handed to the module that holds them.
#include <string>
#include <vector>

#include "main/engine/run/run_driver.h"
#include "main/shell/startup/early_library_loads.h"
#include "main/shell/startup/program.h"
#include "main/shell/startup/program_without_windows.h"
#include "main/shell/startup/windows_module.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (runs_without_windows(words)) {
    begin_loading_run_libraries(words);
    return run_program(argc, argv, analyze_data_file, make_program_without_windows);
  }
  return run_windows_module(argc, argv);
}
