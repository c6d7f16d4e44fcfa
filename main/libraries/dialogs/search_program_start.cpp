// Starting the outside search program.
#include "main/libraries/dialogs/search_program_start.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include "jobs/dialogs/control_ids.h"
#include "jobs/services/search_program_command.h"
#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/search_handoff.h"
#include "main/shell/dialogs/search_path_dialog.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/user_interface.h"

namespace {

// Writes the view's spectrum for an outside search program and starts that program as a detached
// process. start_search_program works in rounds: it reads the program's path, writes the spectrum
// with the component's RI and the main window's handle, then starts the executable. If the program
// cannot be found, the user may locate it and a new round begins. Other failures end in an error
// message, and the functions above it supply the RI text, the handle and the message.
constexpr std::size_t kRiTextLimit = 1040;
constexpr int kNoStartCode = 0;  // a start that failed otherwise than by a missing file
constexpr const char* kRiLabel = "RI = ";
constexpr const char* kLocateQuestion =
    "Unable to find VORN MS search program.\r\nWould you like to locate it?";

std::string text_of(const QString& text) {
  return text.toLatin1().toStdString();
}

// Returns the answer of a message box, so a caller can show the error and leave in one statement.
int tell_error(QWidget* owner, const std::string& text) {
  platform::user_interface().show_message(owner, "Error", text, platform::MessageIcon::Error);
  return platform::kAnswerOk;
}

// The message of a hand-off that failed otherwise than by a missing program.
std::string hand_off_message(int code) {
  if (code == kHandOffBadCommand)
    return platform::format_c("Unable to write spectrum. Error code %d. INI file is damaged.",
                              code);
  if (code == kHandOffNoPeaks)
    return platform::format_c("Unable to write spectrum. Error code %d. No valuable peaks.", code);
  return platform::format_c("Unable to write spectrum. Error code %d", code);
}

}  // namespace

// Gives 0 when the hand-off was done; after a failure the message has already been shown and the
// result is kAnswerOk.
int report_hand_off_failure(QWidget* owner, int code) {
  return code == kHandOffDone ? 0 : tell_error(owner, hand_off_message(code));
}

std::uint64_t main_window_handle(QWidget* owner) {
  QWidget* main = owner != nullptr ? owner->window() : nullptr;
  // winId creates a native window if the widget has none yet, so this call is more than a plain
  // read. Without an owner the handle is 0.
  return main != nullptr ? static_cast<std::uint64_t>(main->winId()) : 0;
}

QWidget* panel_of(const PlotView& view) {
  // The panel of the view's display goes before the view's own, which serves only when there is no
  // display.
  void* panel = view.display != nullptr ? view.display->panel_window : view.panel_window;
  return static_cast<QWidget*>(panel);
}

// Looks for the RI field first and searches the information list only when the panel has no such
// field. The result is empty when no label is found.
std::string component_ri_text(QWidget* panel) {
  if (panel == nullptr) return {};
  std::string text;
  if (auto* field = find_control(panel, kComponentRiField)) {
    if (auto* edit = qobject_cast<QLineEdit*>(field))
      text = text_of(edit->text());
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
      text = text_of(plain->toPlainText());
  } else if (auto* list = find_control_as<QListWidget>(panel, kPanelInfoList)) {
    for (int i = 0; i < list->count(); ++i) {
      const std::string line = text_of(list->item(i)->text());
      // The label must open the line and the line must be shorter than 1040 bytes; the first match
      // wins.
      if (line.rfind(kRiLabel, 0) == 0 && line.size() < kRiTextLimit) {
        text = line;
        break;
      }
    }
  }
  // In an edit field the label may stand anywhere in the text, so it is searched for again. From
  // "RI = 1234\nnext" the 5 characters of the label are skipped, then the text is cut at the line
  // break, leaving "1234".
  const std::size_t at = text.find(kRiLabel);
  if (at == std::string::npos) return {};
  std::string value = text.substr(at + std::string_view(kRiLabel).size());
  // Without a line break find gives npos, and substr then keeps the whole rest.
  value = value.substr(0, value.find('\n'));
  trim_line(value);
  return value;
}

int start_search_program(QWidget* owner, PlotView& view) {
  const AnalysisContext& context = view.context != nullptr ? *view.context : engine_context();
  // Each round ends in a return unless the user has just located the program, so the loop repeats
  // only on that choice.
  for (;;) {
    // Read anew in each round, so that a path chosen in the dialog below takes effect.
    read_search_program_path();
    // The spectrum is written before the executable is checked, and written again after the
    // program has been located.
    const int written = write_search_spectrum(0, 0, view, component_ri_text(panel_of(view)),
                                              main_window_handle(owner));
    const bool missing = written == kHandOffProgramMissing;
    if (written != kHandOffDone && !missing) return tell_error(owner, hand_off_message(written));
    if (!missing) {
      SearchProgramFiles files;
      search_program_files(context.ini_file, files);
      const brenix::SearchProgramCommand command = brenix::SplitSearchProgramCommand(files.command);
      const std::string program = platform::to_native_separators(command.executable);
      // A command whose executable is not there falls through to the same question as a hand-off
      // that reported the program missing.
      if (platform::is_executable_file(program)) {
        std::string error;
        // Detached, so the search program goes on running by itself after this function returns.
        if (platform::start_process(program, command.arguments, platform::StartMode::detached,
                                    &error))
          return kSearchProgramStarted;
        return tell_error(
            owner, platform::format_c("Unable to start search; error code = %d", kNoStartCode));
      }
    }
    const int answer = platform::user_interface().ask(
        owner, "Error", kLocateQuestion, platform::MessageButtons::YesNo,
        platform::MessageIcon::Information, platform::kAnswerNo, {});
    // Declining returns the answer itself, so the caller can tell it from kSearchProgramStarted.
    if (answer != platform::kAnswerYes) return answer;
    SearchPathDialog locate(owner);
    const int located = locate.exec();
    // Only kStartSearchProgram leads to another try; any other way out of the dialog is passed on
    // as the result.
    if (located != kStartSearchProgram) return located;
  }
}
