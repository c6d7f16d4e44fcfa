// The library windows of a view as one: enabling the dialog, its spectrum popup and the main
// window around a modal step, the component shown in the popup, the write check of a target
// library and the focus a popup hands back.
#pragma once

#include <string>

#include "jobs/services/mz_spectrum.h"

class QWidget;
struct PlotView;

// Enables or disables the view's spectrum popup, the program's main window, or the view's library
// dialog and its popup; nothing for a window that does not exist.
void enable_spectrum_popup(bool enable, PlotView& view);
void enable_main_window(bool enable);
void enable_library_windows(bool enable, PlotView& view);

// The top-level window of the view's data window, or null.
QWidget* main_window_of(PlotView& view);

// The view's main window disabled while a step runs, enabled again however the step ends.
class MainWindowDisabled {
 public:
  explicit MainWindowDisabled(PlotView& view);
  ~MainWindowDisabled();
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

 private:
  QWidget* window_;
};

// The wait cursor while a step runs.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// True when the window has a control of the id.
bool has_child_control(QWidget* window, int id);

// The view's current component spectrum becomes its library spectrum, which the popup shows as the
// component, fitted anew.
void show_component_in_popup(PlotView& view);
// The popup fits the spectrum anew.
void refresh_spectrum_popup(MzSpectrum& spectrum, PlotView& view);

// 0 when the library can be written (a missing file is made empty), else -1 after telling why:
// "Target library file does not exist. Use 'Files' button to create new library.", "Target file is
// 'read only'." or "Permission denied.".
int check_library_writable(QWidget* dialog, const std::string& path);

// The popup's library dialog gets the focus; the Library Transfer dialog gives it to its source
// list while Transfer is enabled.
void focus_transfer_list(QWidget* popup);
