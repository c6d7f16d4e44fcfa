// The dialog "PRINTDIALOG" (Print Text Report): the da-zido or the laboratory report, and the
// print options of the one chosen. The caller prints after Print.
#pragma once

#include <QDialog>

constexpr int kOnsiteReportRadio = 1372;      // "Print O&nsite report"
constexpr int kLaboratoryReportRadio = 1374;  // "Print &Laboratory report"
constexpr int kReportPrintOptionsButton = 233;
constexpr int kPrintReportHelp = 7;
constexpr int kPrintReportHelpTopic = 1109;

class PrintReportDialog : public QDialog {
 public:
  explicit PrintReportDialog(QWidget* owner);

 private:
  void choose_report(int laboratory);
};

// Runs the dialog modally: platform::kAnswerOk after Print, platform::kAnswerCancel after Cancel.
int run_print_report_dialog(QWidget* owner);
