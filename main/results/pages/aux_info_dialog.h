// The Auxiliary Information dialog ("TABRESULT"): the Library, Settings, Standards, QA/QC and S/N
// pages of the current result, without the result lists of the results dialog.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

class QTabWidget;

constexpr int kAuxInfoTabs = 1309;
constexpr int kAuxInfoDone = 1;
constexpr int kAuxInfoHelp = 9;
constexpr int kAuxInfoRefused = 2;  // run_aux_info_dialog: the result has no such information

// 1 when the dialog may open on the result (also when the file cannot be read: the pages stay
// empty); 0, after a warning, when its first line is no "STATE:" line or names the outside
// search program's library.
int check_aux_info_available(const std::string& result_path);

// The help context of the page at `position` (-1: none shown), counted as the results dialog
// counts its pages, where the Spectra page comes second.
int aux_info_help_context(int position);

// True while the dialog is up.
bool aux_info_dialog_shown();

class AuxInfoDialog : public QDialog {
 public:
  // `owner` is a window of the main frame, which is disabled while the dialog is up;
  // `library_entry` is selected on the Library page (-1: none).
  AuxInfoDialog(QWidget* owner, int library_entry);
  ~AuxInfoDialog() override;

  void done(int answer) override;

 private:
  void show_page_help();
  void finish();

  QPointer<QWidget> frame_;
  QTabWidget* tabs_ = nullptr;
  bool active_ = false;  // the pages are up and the frame disabled
};

// Runs the dialog on the program-wide context's result: 1 for Done, 0 when it is closed, and
// kAuxInfoRefused when the result refuses it.
int run_aux_info_dialog(QWidget* owner, int library_entry);
