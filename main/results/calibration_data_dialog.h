// The Calibration Data dialog ("CALSTD"): the retention times, indexes and names of the compounds
// of one RI calibration (.CAL) file.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QListWidget;

constexpr int kCalibrationList = 1319;
constexpr int kCalibrationHeader = 1322;
constexpr int kCalibrationPath = 1317;

// The list line of a calibration line: "%9s\t%8s\t%s" of its retention time, its retention index
// and its name (the words from the fifth on); nothing for a line of fewer than five words.
std::optional<std::string> calibration_list_line(std::string_view line);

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
