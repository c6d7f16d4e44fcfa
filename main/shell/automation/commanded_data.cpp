// The data file of a mailslot command or a job line.
#include "main/shell/automation/commanded_data.h"

#include <QWidget>

#include "main/engine/run/run_driver.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/files/recent_files.h"

namespace {

// The path becomes current: LASTDATA, the instrument defaults of its file, the top of the recent
// files.
void make_current(AnalysisContext& context, const char* path, RecentFiles* recent) {
  write_string_setting(context.ini_file, kMainSection, "LASTDATA", path);
  apply_data_file_instrument(&context);
  if (recent != nullptr) recent->add(path, context.ini_file, kRecentFilesSection);
}

}  // namespace

void bring_frame_forward(QWidget* frame) {
  if (frame == nullptr) return;
  frame->raise();
  frame->activateWindow();
}

int open_commanded_data(const std::string& text, AnalysisContext& context,
                        const AnalysisRunner& analyze, QWidget* frame, RecentFiles* recent) {
  const int automatic = context.automatic_analysis;
  if (automatic == 0) bring_frame_forward(frame);
  std::string path = text;
  if (!resolve_data_path(path)) return kErrorUnresolvedDataPath;
  set_context_path(context.previous_data_path, context.data_path);
  set_context_path(context.data_path, path.c_str());
  context.settings.build_index = 1;
  make_current(context, context.data_path, recent);
  if (automatic == 0) {
    bring_frame_forward(frame);
    return 0;
  }
  const std::optional<int> code = run_automatic_analysis(context, frame, analyze);
  context.automatic_analysis = automatic;  // the next command starts from the flag it was given
  if (!code) return kErrorNoProgressWindow;
  if (*code == kErrorStoppedByUser) {
    set_context_path(context.data_path, context.previous_data_path);
    make_current(context, context.data_path, recent);
  }
  return *code;
}
