// The print options of the reports: "Dazido Report Print Options" (PRINTOPT) and, when
// PRINTREPORT is 1, "Laboratory Report Print Options" (PRINTOPT1) with the report's header texts;
// they keep ELUENTPRINT, MATCHPRINT, PRINTSN, PRINTBEST, PRINTBLA and the header keys.
#pragma once

#include <QDialog>

class ColumnOrderEditor;

constexpr int kPrintSignalToNoiseBox = 1369;  // PRINTOPT1 only
constexpr int kPrintBestHitsBox = 1363;
constexpr int kPrintMoreBox = 1367;  // "Print additional information": the columns follow it
constexpr int kPrintOptionsOk = 1365;
constexpr int kPrintOptionsCancel = 2;
constexpr int kPrintOptionsHelp = 8;
constexpr int kOrganizationField = 1375;
constexpr int kDivisionField = 1376;
constexpr int kChemistField = 1380;
constexpr int kOperatorField = 1382;
constexpr int kPrintOptionsOkAnswer = 1;
constexpr int kPrintOptionsCancelAnswer = 2;

class ReportOptionsDialog : public QDialog {
 public:
  // `parameter` 1 shows the match columns first.
  ReportOptionsDialog(QWidget* owner, int parameter);

  ColumnOrderEditor* editor() const { return editor_; }

  void reject() override;  // "Cancel", also Escape

 protected:
  void customEvent(QEvent* event) override;

 private:
  void accept_options();

  bool laboratory_ = false;  // PRINTREPORT is 1: the PRINTOPT1 form
  ColumnOrderEditor* editor_ = nullptr;
};

// Runs the print options of the current report kind modally; kPrintOptionsOkAnswer after OK,
// kPrintOptionsCancelAnswer after Cancel.
int run_report_options_dialog(QWidget* owner, int parameter);
