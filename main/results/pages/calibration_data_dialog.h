// The Calibration Data dialog ("CALSTD"): the retention times, indexes and names of the compounds
// of one RI calibration (.CAL) file.
#pragma once

#include <QDialog>
#include <string>

class QListWidget;

constexpr int kCalibrationList = 1319;
constexpr int kCalibrationHeader = 1322;
constexpr int kCalibrationPath = 1317;

// Shows the fitted path in 1317 and the header in 1322, and lists the file's calibration lines up
// to one beginning "INTSTD:" or "QA/QC:": 1, or 0 when the file cannot be read.
int list_calibration_file(QWidget* dialog, QListWidget* list, const std::string& path);

class CalibrationDataDialog : public QDialog {
 public:
  CalibrationDataDialog(QWidget* owner, std::string path);

 private:
  std::string path_;
};

// Runs the dialog on the calibration file; its answer (1, OK).
int run_calibration_data_dialog(QWidget* owner, const std::string& path);
