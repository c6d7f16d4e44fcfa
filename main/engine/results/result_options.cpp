// The main program's hooks around the result-file options.
#include "main/engine/results/result_options.h"

#include "jobs/services/message_boxes.h"
#include "jobs/services/result_deletion.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/support/ini_access.h"

// Ties the deletion of result files to user settings: a callback routes a command to the options
// dialog or to the deletion, and a check asks for confirmation while YESTODELETE is 1. AUTOEXIT is
// tested first, so in that case the change-view flag is not read and stays as it was.
int delete_results_callback(void* window, std::uintptr_t, std::intptr_t, std::intptr_t mode) {
  if (is_auto_exit() != 0 || take_change_view_flag() != 0) return 0;
  AnalysisContext& context = engine_context();
  if ((mode & 0xFFFF) == kEditResultOptions)
    SettingDeleteResults(window, context.ini_file);
  else
    DeleteResults(window, context.ini_file, context.data_path);
  return 0;
}

int confirm_delete_results_setting(void* window, const char* section, const char* ini_file) {
  int yes_to_delete = 0;
  read_int_setting(ini_file, section, "YESTODELETE", &yes_to_delete, 0);
  // The return value has two meanings: the stored setting when it is not 1, otherwise the answer
  // from the dialog.
  if (yes_to_delete != 1) return yes_to_delete;
  int answer = YesNo(window, kDeleteResultsCaption, kDeleteResultsQuestion);
  if (answer == platform::kAnswerYes) {
    int show_clean_dialog = 1;
    read_int_setting(ini_file, section, "SHOWCLEANDIALOG", &show_clean_dialog, 1);
    write_int_setting(ini_file, section, "SHOWCLEANDIALOG", show_clean_dialog);
    write_int_setting(ini_file, section, "YESTODELETE", 0);
  }
  return answer;
}
