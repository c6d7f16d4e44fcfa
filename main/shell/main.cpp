// The entry of the main program.
#include "main/display/data_window_frame.h"
#include "main/engine/run_driver.h"
#include "main/results/results_dialog.h"
#include "main/shell/program.h"
#include "main/window/window_commands.h"

// Runs the three install steps before run_program, which returns the exit code only once the
// program has ended.
int main(int argc, char** argv) {
  install_frame_data_windows();
  install_window_commands();
  install_results_dialog();
  return run_program(argc, argv, analyze_data_file);
}
