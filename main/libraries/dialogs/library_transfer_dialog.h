// The Library Transfer dialog "EDTWOLIB": a source library ("From", left) and a target library
// ("To", right) side by side; records are copied from the source to the target, target records
// edited and deleted, and the data window's component added to the target.
#pragma once

#include "main/libraries/dialogs/library_dialog_window.h"

constexpr int kLibraryTransferHelp = 1067;
constexpr int kLibraryTransferKind = 0;  // PlotView::library_dialog_kind of this dialog

class LibraryTransferDialog : public LibraryDialogWindow {
 public:
  LibraryTransferDialog(QWidget* owner, PlotView& view);
  void command(int id) override;

 private:
  void build();
  void list_changed(int slot_number);
  void update_buttons();
  void transfer();
  void files();
  void switch_to_one_library();

  bool one_library_ = false;  // "Switch to &One Library" closed the dialog
};

// The Library Transfer dialog that is open, or null.
LibraryTransferDialog* shown_library_transfer();

// Mode 1 opens the dialog for the view when it has no library dialog, the target first the
// results file's .MSL unless the INI file names another; mode 0 closes the view's library dialog.
// 0, or -1 when the slots cannot be had.
int open_library_transfer(QWidget* parent, int mode, PlotView& view);
