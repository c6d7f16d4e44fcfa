// The run dialog "Analyze GC/MS Data" (STARTANALYZE) that the Analyze command shows before a run,
// its checks of the input files, and the warning "Calibration" (CALIBWARN) before an RI
// calibration rewrites the calibration file. Both work on the program-wide context.
#pragma once

#include <QDialog>

class QLabel;
struct AnalysisContext;

constexpr int kRunAnalysisType = 1107;     // combo of the seven analysis types
constexpr int kRunDataText = 1312;         // the data folder or file
constexpr int kRunLibraryText = 1310;      // LIB, or EXTERNRI for types 4 and 5
constexpr int kRunStandardsText = 1320;    // INTERNRI
constexpr int kRunCalibrationText = 1321;  // CALIBLIB
constexpr int kRunWarningLine = 1333;
constexpr int kRunChooseData = 1331;  // "GC/MS &Data ...": also posted when the type does not fit
constexpr int kRunSettings = 1130;
constexpr int kRunLibrary = 1133;
constexpr int kRunStandards = 1135;
constexpr int kRunCalibration = 1332;
constexpr int kRunHelp = 1334;
constexpr int kRunAnswer = 1;     // "&Run"; also the dialog's answer
constexpr int kCancelAnswer = 2;  // "Cancel"
constexpr const char* kRunCaption = "KELVO Analysis";

// Adds the warning line 1333 to the dialog: red text on light grey.
QLabel* add_warning_line(QWidget* dialog);

// 1 when the context's run may start, else the string-table id of the message that says why not.
int check_run_inputs(const AnalysisContext& context);

class AnalysisRunDialog : public QDialog {
 public:
  explicit AnalysisRunDialog(QWidget* owner);

  // Shows the analysis type, the files and the warning of the program-wide context; asks for a
  // data file at once when the data path and its type disagree about a ".D/DATA.MS" folder.
  void refresh();

  // "Cancel", also Escape: the analysis type and the data file as they were at the start.
  void reject() override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void type_chosen();
  void choose_data();
  void open_settings(int opening_code);
  void run();
  bool offer_missing_cid_file();

  int start_type_ = 0;  // ANALMODE when the dialog opened, put back by Cancel
};

// Runs STARTANALYZE modally; kRunAnswer when the analysis may start, kCancelAnswer when not.
int run_analysis_dialog(QWidget* owner);

class CalibrationWarningDialog : public QDialog {
 public:
  explicit CalibrationWarningDialog(QWidget* owner);

  void reject() override;  // "Cancel", also Escape
};

// Runs CALIBWARN modally; kRunAnswer after OK, kCancelAnswer after Cancel.
int run_calibration_warning(QWidget* owner);
