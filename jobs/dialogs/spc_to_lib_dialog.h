// The "Add All Spectra" dialog: which component spectra of one result go into a library, and
// whether they are added to it or replace it.
#pragma once

#include <QDialog>

#include "jobs/services/spectra_to_library.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

constexpr int kSpectraFromEdit = 1036;
constexpr int kSpectraLibraryEdit = 1037;
constexpr int kSpectraThresholdEdit = 1040;
constexpr int kSpectraThresholdText = 1041;
constexpr int kSpectraLargestEdit = 1044;
constexpr int kSpectraLargestRadio = 1052;
constexpr int kSpectraThresholdRadio = 1053;
constexpr int kSpectraAddRadio = 1069;
constexpr int kSpectraReplaceRadio = 1070;
constexpr int kSpectraUncertainBox = 1075;
constexpr int kSpectraAllRadio = 1082;
constexpr int kSpectraUnidentifiedRadio = 1083;
constexpr int kSpectraIdentifiedRadio = 1084;

class CSpcToLib : public QDialog {
 public:
  explicit CSpcToLib(brenix::SpectraToLibrary& request, QWidget* parent = nullptr);

  void accept() override;

 private:
  void UpdateOkText();
  void UpdateClassCounts();
  void UpdateThresholdText();
  // The fields from the controls; false, after a message, when a value is out of its range.
  bool TakeFields();

  brenix::SpectraToLibrary& m_request;
  QButtonGroup* m_class;
  QButtonGroup* m_mode;
  QButtonGroup* m_filter;
  QCheckBox* m_btnUncertain;
  QLineEdit* m_edThreshold;
  QLineEdit* m_edLargest;
  QLabel* m_stThreshold;
  QPushButton* m_btnOk;
};

// Runs the dialog; true after "Add Spectra".
bool copy_spectra_to_library(brenix::SpectraToLibrary& request);
