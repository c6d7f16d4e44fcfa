// The road of a run with windows: the frame, the results dialog and the data windows.
#include "main/shell/startup/program_with_windows.h"

#include <QApplication>

#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/frame/window_placement.h"
#include "main/shell/services/qt_common_dialogs.h"
#include "main/shell/services/qt_user_interface.h"
#include "main/shell/startup/qt_notices.h"
#include "main/shell/startup/startup.h"
#include "platform/common_dialogs.h"
#include "platform/user_interface.h"

namespace {

// Holds the Qt application and its dialog services for one run, shows the main frame's first
// window and waits in the event loop until the user is done. What start-up left in the shell state
// chooses that first window: a data window, the results dialog or a notice about an unusable data
// file.
class ProgramWithWindows final : public ProgramRoad {
 public:
  ProgramWithWindows(int& argc, char** argv) : application_(argc, argv) {
    platform::install_user_interface(
        std::make_unique<QtUserInterface>([] { return is_auto_exit() != 0; }));
    platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  }
  ~ProgramWithWindows() override {
    // The services go before application_, which as a member is destroyed only after this body, so
    // neither outlives the Qt application it needs.
    platform::install_common_dialogs(nullptr);
    platform::install_user_interface(nullptr);
  }
  ProgramWithWindows(const ProgramWithWindows&) = delete;
  ProgramWithWindows& operator=(const ProgramWithWindows&) = delete;

  bool run(const AnalysisRunner& analyze, std::optional<int>& code) override {
    const ShellState& shell = shell_state();
    MainFrame frame(analyze);
    if (check_ini_writable(&frame) < 0) return false;
    frame.open_mailslot();
    // This comes after the INI check, which may have switched ini_file to the working copy.
    if (shell.no_data || shell.direct_data_window)
      restore_window_placement(&frame, engine_context().ini_file, kFramePlacementName);
    // A start that named no data file has nothing to complain of and gets just the frame.
    if (shell.no_data && !shell.command_line.data_path.empty())
      post_command(&frame, kCommandUnusableDataFile);
    if (!shell.no_data && shell.direct_data_window) {
      clear_selection(engine_context());
      QCoreApplication::postEvent(&frame, new QEvent(kEventOpenDataWindow));
    } else if (!shell.no_data) {
      post_command(&frame, kCommandResultsDialog, 0);
    }
    // The commands and events posted above are handled only once this loop runs, when the frame is
    // complete.
    QApplication::exec();
    code = frame.analysis_code();
    return true;
  }

 private:
  QApplication application_;
};

}  // namespace

std::unique_ptr<ProgramRoad> make_program_with_windows(int& argc, char** argv) {
  drop_offscreen_notices();  // before the application, whose platform gives them
  return std::make_unique<ProgramWithWindows>(argc, argv);
}
