// The RI calibration editor "CALIBRATION_EDITOR" ("RI Calibration "): whether a record of a
// calibration/standards library calibrates the RI, goes into the performance log and requires a
// peak, written into its CALIB, LOG, PEAK and RI fields.
#pragma once

#include <QDialog>
#include <string>

#include "main/libraries/records/library_record.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

constexpr int kRequirePeakBox = 1407;
constexpr int kUseInLogBox = 1408;
constexpr int kUseForCalibrationBox = 1409;
constexpr int kCalibrationRiEdit = 1299;
constexpr int kPeakMzEdit = 1286;
constexpr int kPeakAbundanceEdit = 1288;
constexpr int kPeakMzLabel = 1410;
constexpr int kPeakAbundanceLabel = 1411;

class CalibrationEditorDialog : public QDialog {
 public:
  CalibrationEditorDialog(QWidget* owner, LibraryRecordFields& fields);

  // The fields take the choice; an RI not above 0 for a calibrating record is refused with
  // "Illegal value in the RI field" and the dialog stays.
  void accept() override;

 private:
  void require_peak_toggled(bool on);
  void ri_changed();
  void peak_changed(bool mz_edit);
  void enable_peak_edits(bool enable);

  LibraryRecordFields& fields_;
  QCheckBox* calibration_ = nullptr;
  QCheckBox* log_ = nullptr;
  QCheckBox* require_peak_ = nullptr;
  QLineEdit* ri_ = nullptr;
  QLineEdit* mz_ = nullptr;
  QLineEdit* abundance_ = nullptr;
  QLabel* mz_label_ = nullptr;
  QLabel* abundance_label_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::string saved_mz_;
  std::string saved_abundance_;
};

// IDOK (1) when the fields took the choice, else 0.
int run_calibration_editor(QWidget* owner, LibraryRecordFields& fields);
