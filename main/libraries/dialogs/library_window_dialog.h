// The Library window "ADDELTOLIB": one target library of a data window, its records listed, the
// selected one shown, the data window's component added to it, records edited and deleted.
#pragma once

#include "main/libraries/dialogs/library_dialog_window.h"

constexpr int kLibraryWindowHelp = 1370;
constexpr int kLibraryWindowKind = 1;  // PlotView::library_dialog_kind of this window

class LibraryWindowDialog : public LibraryDialogWindow {
 public:
  LibraryWindowDialog(QWidget* owner, PlotView& view);
  void command(int id) override;

 private:
  void build();
  void list_changed();
  void add_all();
};

// The Library window that is open, or null.
LibraryWindowDialog* shown_library_window();

// Mode 1 opens the window for the view when it has no library dialog; mode 0 closes the one it
// has. 0, or -1 when the slots cannot be had.
int open_library_window(QWidget* parent, int mode, PlotView& view);
