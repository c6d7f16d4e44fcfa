// The data window's commands that reach library management.
#include "main/window/library_commands.h"

#include <QAction>
#include <QMenuBar>

#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/data_window.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_transfer_dialog.h"
#include "main/libraries/dialogs/library_window_dialog.h"
#include "main/libraries/dialogs/search_program_start.h"
#include "main/libraries/files/library_list.h"
#include "main/libraries/files/search_handoff.h"
#include "main/shell/frame/frame_menu.h"
#include "platform/user_interface.h"

namespace {

// Connects a view's menu commands with the library dialogs, the search program and the search
// list. Each command finds its data window through the view and hands both on to library
// management. The functions that close, re-aim or reload a library dialog ask for the one now
// shown and do nothing without it. Commands that can change the search list refresh its menu text
// afterwards, as the count shown there is read anew each time.
DataWindow* window_of(const PlotView& view) {
  return static_cast<DataWindow*>(view.data_window);
}

}  // namespace

void go_to_search_program(PlotView& view) {
  DataWindow* window = window_of(view);
  // repaint() draws at once instead of queueing, so the chromatogram is up to date before the
  // search program starts.
  if (window != nullptr && view.display != nullptr && view.display->tic_chart != 0 &&
      window->panes() != nullptr)
    window->panes()->repaint();
  if (window != nullptr) window->setFocus();
  start_search_program(window, view);
  update_search_list_menu(frame_menu_bar(window), view.context);
}

void save_component_spectrum(PlotView& view) {
  const MzSpectrum* component = view.working_spectra[kComponentWorkingSlot];
  // A missing spectrum and one without a nonzero peak are treated alike, and the file choice is
  // not reached.
  if (component == nullptr || count_nonzero_peaks(*component) == 0) {
    platform::user_interface().show_message(
        window_of(view), "Error", "There is no component to write", platform::MessageIcon::Error);
    return;
  }
  choose_library_file(window_of(view), "Save Component As", kSaveComponent, 0, view);
}

void build_one_library(PlotView& view) {
  DataWindow* window = window_of(view);
  // The owner is the top-level window around the data window, or null when the view has none.
  open_library_window(window != nullptr ? window->window() : nullptr, 1, view);
}

void open_library_transfer_command(PlotView& view) {
  DataWindow* window = window_of(view);
  open_library_transfer(window != nullptr ? window->window() : nullptr, 1, view);
}

void close_library_windows() {
  if (LibraryDialogWindow* dialog = shown_library_dialog()) dialog->command(kExitButton);
}

void point_library_windows(PlotView* view) {
  LibraryDialogWindow* dialog = shown_library_dialog();
  // A view without a library window of its own leaves the dialog on the view it served before.
  if (dialog != nullptr && view != nullptr && view->library_window != nullptr)
    dialog->point_at(*view);
}

void reload_library_file(PlotView*, const std::string& path) {
  if (LibraryDialogWindow* dialog = shown_library_dialog()) dialog->reload_file(path);
}

void add_to_search_list(PlotView& view) {
  DataWindow* window = window_of(view);
  // A spectrum that could not be added is told, so that the command never fails unseen.
  report_hand_off_failure(window,
                          write_search_spectrum(0, 1, view, component_ri_text(panel_of(view)),
                                                main_window_handle(window)));
  // The count is read after the spectrum was written, so the order of these two steps matters;
  // both refreshes run even when the writing failed.
  update_search_list_menu(frame_menu_bar(window), view.context);
  reload_search_list_libraries(&view);
}

void update_search_list_menu(QMenuBar* bar, const AnalysisContext* context) {
  if (bar == nullptr || context == nullptr) return;
  // The item is found by its command number, as its text changes with the count.
  QAction* action = find_menu_action(bar, kCommandAddToSearchList);
  if (action == nullptr) return;
  action->setText(QString::fromLatin1(
      search_list_item_text(search_list_count_or_clear(1, context)).c_str()));
}
