// The results dialog's steps that need no window.
#include "main/shell/frame/results_dialog_steps.h"

#include "main/engine/results/result_options.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"

namespace {

constexpr int kResultsLevel = 2;  // security level the first results dialog asks for

}  // namespace

bool begin_results_dialog(void* owner) {
  engine_context().settings.preprocessing_needed = 1;
  return engine_context().selected_component >= 0 ||
         require_security_level(owner, kResultsLevel, 0, 0) == 0;
}

void end_results_dialog(void* owner) {
  write_int_setting(engine_context().ini_file, kMainSection, "LASTMODE", 0);
  delete_results_callback(owner, 0, 0, 0);
}
