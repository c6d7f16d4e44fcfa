// The Library View ("EDTWOLIB2"): one library shown read-only, its records listed by name,
// chemical ID or RI, the selected one as information lines, as a spectrum in the spectrum popup
// or as text. The owner hears of each record chosen by its chemical ID.
#pragma once

#include <QDialog>
#include <string>

#include "main/libraries/dialogs/library_dialog.h"

struct AnalysisContext;
class QEvent;

constexpr int kLibraryViewHelp = 1079;  // help context of the Library View
constexpr int kLibraryViewList = 1291;
constexpr const char* kLibraryViewTemplate = "EDTWOLIB2";

// The sort order of the Library View, by chemical ID before its first use and kept from one
// opening to the next.
int& library_view_sort_order();

class LibraryViewDialog : public QDialog {
 public:
  // The dialog for the view, whose first slot holds the library; `record` is selected at once
  // (-1 none).
  LibraryViewDialog(QWidget* owner, PlotView& view, int record);
  ~LibraryViewDialog() override;
  LibraryDialogWidgets& widgets() { return widgets_; }

 protected:
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  void build();
  void command(int id);
  void sort_by(int order);
  void view_as(int mode);
  void list_changed(int notification);

  QWidget* owner_;
  PlotView& view_;
  void* handle_ = nullptr;  // the view's library-dialog handle points here
  LibraryDialogWidgets widgets_;
  int active_list_ = 0;
};

// Opens the Library View modally on `library_path` (an empty path: the INI's TARGET LIBRARY, by
// default the results file with the extension "MSL") with `record` selected. The dialog's result
// (0 after Exit), or -1 when its view cannot be made.
int run_library_view(QWidget* owner, const char* template_name, const std::string& library_path,
                     int record, AnalysisContext* context);
