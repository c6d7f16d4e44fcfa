// The entry of the module of the program's windows: the run with the frame, the data windows and
// the results dialog.
#include <type_traits>

#include "main/display/windows/data_window_frame.h"
#include "main/engine/run/run_driver.h"
#include "main/results/pages/results_dialog.h"
#include "main/results/printing/report_printer.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/startup/program.h"
#include "main/shell/startup/program_with_windows.h"
#include "main/shell/startup/windows_module.h"
#include "main/window/window_commands.h"

extern "C" __attribute__((visibility("default"))) int RunProgramWithWindows(int argc, char** argv) {
  install_frame_data_windows();
  install_window_commands();
  install_results_dialog();
  install_report_printer();
  install_data_file_dialog(job_library_data_file_dialog);
  return run_program(argc, argv, analyze_data_file, make_program_with_windows);
}

static_assert(std::is_same_v<decltype(RunProgramWithWindows), WindowsEntry>);
