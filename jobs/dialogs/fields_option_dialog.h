// The report column chooser "Select fields for output": a check list of the report fields in
// column order, kept in the job library's profile. Only the chooser reads the choice back: every
// report is written with all fields.
#pragma once

#include <QDialog>

#include "jobs/services/report_fields.h"

class CQueryListBox;
class QAbstractButton;
class QPlainTextEdit;

constexpr int kFileNameLineBox = 1017;  // hidden, always on
constexpr int kHeaderLineBox = 1018;    // hidden, always on
constexpr int kFieldsList = 1019;
constexpr int kFieldHelpText = 1020;
constexpr int kFieldUpButton = 1021;
constexpr int kFieldDownButton = 1022;

class CFieldsOption : public QDialog {
 public:
  explicit CFieldsOption(QWidget* parent = nullptr);

  void accept() override;

  // The slots of the profile; the default slots unless every field id appears once.
  void LoadOptions();
  // The list's data and the two switches into the profile.
  void SaveOptions() const;
  // The shown fields' ids in list order into the first places of m_columns; their number.
  int CollectShownFields();

  brenix::ColumnSlots m_columns{};
  int m_nShown = 0;
  QAbstractButton* m_btnDown;
  QAbstractButton* m_btnUp;
  QPlainTextEdit* m_editHelp;
  CQueryListBox* m_lbFields;
  int m_bFileNameLine = 1;
  int m_bHeaderLine = 1;

 private:
  void OnSelectionChange();
  void MoveSelected(int step);
};

// Runs the chooser; its answer is not used.
void choose_report_columns();
