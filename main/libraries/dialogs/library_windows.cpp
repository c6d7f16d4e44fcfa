// The library windows of a view as one.
#include "main/libraries/dialogs/library_windows.h"

#include <QApplication>
#include <QMainWindow>
#include <fstream>

#include "jobs/dialogs/control_ids.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/float_menu.h"
#include "main/libraries/dialogs/library_dialog.h"
#include "main/results/reading/peak_list_reader.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// Enables, disables, refreshes and checks the windows around a view's library dialog. The
// functions keep no state of their own: they follow the window pointers in the PlotView and skip a
// window whose pointer is null. The two guard classes make a change in the constructor and undo it
// in the destructor, so an early return or an exception also restores the window or cursor.
constexpr int kSourceListId = 1295;

void tell(QWidget* dialog, const char* text) {
  platform::user_interface().show_message(dialog, "Warning", text,
                                          platform::MessageIcon::Information);
}

}  // namespace

void enable_spectrum_popup(bool enable, PlotView& view) {
  if (auto* popup = static_cast<QWidget*>(view.library_popup)) popup->setEnabled(enable);
}

// Reaches every top-level QMainWindow of the application, whereas MainWindowDisabled touches only
// the one that holds the view's data window.
void enable_main_window(bool enable) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(window)) main->setEnabled(enable);
}

void enable_library_windows(bool enable, PlotView& view) {
  // library_window points to the dialog's handle, so two tests are needed: one for no handle set,
  // one for a handle that is itself null.
  if (view.library_window != nullptr && *view.library_window != nullptr)
    static_cast<QWidget*>(*view.library_window)->setEnabled(enable);
  enable_spectrum_popup(enable, view);
}

QWidget* main_window_of(PlotView& view) {
  auto* window = static_cast<QWidget*>(view.data_window);
  return window != nullptr ? window->window() : nullptr;
}

// Keeps the window found now, so the destructor enables that same one even if the view's data
// window changes meanwhile. It does not remember the earlier state: when two guards for one window
// are nested, the end of the inner one already enables it.
MainWindowDisabled::MainWindowDisabled(PlotView& view) : window_(main_window_of(view)) {
  if (window_ != nullptr) window_->setEnabled(false);
}

MainWindowDisabled::~MainWindowDisabled() {
  if (window_ != nullptr) window_->setEnabled(true);
}

WaitCursor::WaitCursor() {
  // Qt stacks override cursors, so nested guards are fine as long as each set is matched by one
  // restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  QApplication::restoreOverrideCursor();
}

bool has_child_control(QWidget* window, int id) {
  return window != nullptr && find_control(window, id) != nullptr;
}

// Copies the component over the library spectrum, leaving the working one unchanged. The range is
// updated before the popup draws; without a popup the copy is still made.
void show_component_in_popup(PlotView& view) {
  MzSpectrum* library = library_spectrum(view);
  const MzSpectrum* component = view.working_spectra[kComponentWorkingSlot];
  if (library == nullptr || component == nullptr) return;
  copy_spectrum(component, library);
  update_spectrum_range(library->mz_offset, *library);
  if (auto* popup = static_cast<SpectrumPopup*>(view.library_popup)) {
    // Switches the popup to the component before handing over the spectrum; passing its present
    // title back in keeps that title.
    popup->command(kPopupShowComponent);
    popup->show_spectrum(library, popup->view().spectrum_title);
  }
}

void refresh_spectrum_popup(MzSpectrum& spectrum, PlotView& view) {
  update_spectrum_range(spectrum.mz_offset, spectrum);
  if (auto* popup = static_cast<SpectrumPopup*>(view.library_popup))
    popup->show_spectrum(&spectrum, popup->view().spectrum_title);
}

// Tests from the outside in: an existing path must be a regular, writable file; a missing one
// needs an existing parent folder and is then created. An existing folder, for example, gives
// "Permission denied."
int check_library_writable(QWidget* dialog, const std::string& path) {
  if (const std::optional<platform::FileStatus> status = platform::file_status(path)) {
    if (status->is_regular && status->writable) return 0;
    tell(dialog, status->is_regular ? "Target file is 'read only'." : "Permission denied.");
    return -1;
  }
  if (!platform::folder_exists(platform::parent_folder(path))) {
    tell(dialog, "Target library file does not exist. Use 'Files' button to create new library.");
    return -1;
  }
  // Append mode creates a missing file but does not cut one that has appeared since the test
  // above. The empty file stays on disk.
  std::ofstream made(path, std::ios::binary | std::ios::app);
  if (made) return 0;
  tell(dialog, "Permission denied.");
  return -1;
}

// Relies on the popup being a child of the library dialog. If the source list or the transfer
// button is absent, or the button is disabled, the dialog itself gets the focus.
void focus_transfer_list(QWidget* popup) {
  QWidget* dialog = popup != nullptr ? popup->parentWidget() : nullptr;
  if (dialog == nullptr) return;
  QWidget* source = find_control(dialog, kSourceListId);
  QWidget* transfer = find_control(dialog, kTransferButton);
  if (source != nullptr && transfer != nullptr && transfer->isEnabled())
    source->setFocus();
  else
    dialog->setFocus();
}
