// The window of the result-file options ("KELVO Options"): what to do with the result files after
// an analysis, and whether the program starts with the last opened file.
#pragma once

#include <QDialog>

#include "jobs/services/result_deletion.h"

class QButtonGroup;
class QCheckBox;

constexpr int kDeleteResultsRadio = 1064;
constexpr int kKeepResultsRadio = 1065;
constexpr int kAskUserRadio = 1067;
constexpr int kStartWithLastFileBox = 1085;
constexpr int kResultOptionsHelp = 3;
constexpr int kResultOptionsHelpContext = 1120;

class ResultOptionsWindow : public QDialog {
 public:
  // Shows `options` and changes them in place on OK.
  explicit ResultOptionsWindow(brenix::CDelResSetting& options, QWidget* parent = nullptr);

  void accept() override;

 private:
  void show_help();

  brenix::CDelResSetting& options_;
  QButtonGroup* action_;
  QCheckBox* start_with_last_file_;
};

// Runs the window on the options; true on OK.
bool edit_result_options(brenix::CDelResSetting& options);
