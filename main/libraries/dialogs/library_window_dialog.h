// The Library window "ADDELTOLIB": one target library of a data window, its records listed, the
// selected one shown, the data window's component added to it, records edited and deleted.
#pragma once

#include <QDialog>

#include "main/libraries/dialogs/library_dialog.h"

constexpr int kLibraryWindowHelp = 1370;
constexpr int kLibraryWindowKind = 1;  // PlotView::library_dialog_kind of this window

class LibraryWindowDialog : public QDialog {
 public:
  LibraryWindowDialog(QWidget* owner, PlotView& view);
  ~LibraryWindowDialog() override;
  LibraryDialogWidgets& widgets() { return widgets_; }
  // A command of the window (its buttons, the floating menu, the Files dialog).
  void command(int id);

 protected:
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  void build();
  void close_window();
  void sort_by(int order);
  void view_as(int mode);
  void list_changed();
  void edit();
  void remove();
  void add();
  void add_all();
  void load();
  void save_as();
  void create_library();
  void suppress_list_painting(bool suppress);

  PlotView& view_;
  void* handle_ = nullptr;
  LibraryDialogWidgets widgets_;
};

// The Library window that is open, or null.
LibraryWindowDialog* shown_library_window();

// Mode 1 opens the window for the view when it has no library dialog; mode 0 closes the one it
// has. 0, or -1 when the slots cannot be had.
int open_library_window(QWidget* parent, int mode, PlotView& view);
