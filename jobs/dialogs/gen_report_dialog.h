// The "Generate Report" dialog: the report file for one result, whether to append to it and how
// many hits of each component to report.
#pragma once

#include <QDialog>

#include "jobs/services/build_report.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

constexpr int kReportOptionsButton = 1056;  // hidden: the report always has every column
constexpr int kReportFileEdit = 1058;
constexpr int kChooseReportFileButton = 1059;
constexpr int kAppendReportBox = 1060;
constexpr int kResultFileEdit = 1061;
constexpr int kReportAllHitsBox = 1062;
constexpr int kFirstHitsEdit = 1088;
constexpr int kFirstHitsLabel = 1089;
constexpr int kHitsLabel = 1090;
constexpr int kReportHelpButton = 3;

class CGenReport : public QDialog {
 public:
  explicit CGenReport(brenix::ReportRequest& request, QWidget* parent = nullptr);

  void accept() override;

 private:
  void EnableHitControls();
  void ChooseReportFile();
  void ShowHelp();
  // The fields from the controls; false, after a message, when a value is out of its range.
  bool TakeFields();

  brenix::ReportRequest& m_request;
  QCheckBox* m_btnAppend;
  QCheckBox* m_btnAllHits;
  QLineEdit* m_edReportFile;
  QLineEdit* m_edResultFile;
  QLineEdit* m_edHits;
};

// Runs the dialog; true after "&Generate".
bool generate_report(brenix::ReportRequest& request);
