// The Print Text Report dialog.
#include "main/shell/dialogs/print_report_dialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/report_options_dialog.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_binding.h"
#include "platform/user_interface.h"

namespace {

// Lets the user pick one of two text reports and stores the choice at the click on a radio button,
// not at Print. Cancel therefore does not undo it, and the options dialog opened from here finds
// its report kind under the same key when it is built. The result of run_print_report_dialog tells
// only how the dialog ended, not which report was chosen.
constexpr const char* kReportKindKey = "PRINTREPORT";  // 0 the da-zido report, 1 the laboratory

}  // namespace

PrintReportDialog::PrintReportDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("PRINTDIALOG"));
  setWindowTitle(QStringLiteral("Print Text Report"));
  auto* layout = new QGridLayout(this);
  auto* onsite = new QRadioButton(QStringLiteral("Print O&nsite report"), this);
  set_control_id(onsite, kOnsiteReportRadio);
  auto* laboratory = new QRadioButton(QStringLiteral("Print &Laboratory report"), this);
  set_control_id(laboratory, kLaboratoryReportRadio);
  layout->addWidget(onsite, 0, 0);
  layout->addWidget(laboratory, 1, 0);
  QPushButton* print = add_control_button(this, "&Print", 1);
  print->setDefault(true);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  QPushButton* options = add_control_button(this, "Print &Options...", kReportPrintOptionsButton);
  QPushButton* help = add_control_button(this, "&Help", kPrintReportHelp);
  layout->addWidget(print, 0, 1);
  layout->addWidget(cancel, 1, 1);
  layout->addWidget(options, 2, 1);
  layout->addWidget(help, 3, 1);

  int kind = 0;
  // A missing key counts as 0 and preselects the onsite report.
  read_int_setting(current_ini(), kMainSection, kReportKindKey, &kind, 0);
  (kind != 0 ? laboratory : onsite)->setChecked(true);
  // The clicked signal comes from the user's clicks and not from setChecked, so the preselection
  // above writes nothing to the INI.
  connect(onsite, &QRadioButton::clicked, this, [this] { choose_report(0); });
  connect(laboratory, &QRadioButton::clicked, this, [this] { choose_report(1); });
  // The options run modally on top while this dialog stays open; parameter 0 makes them start with
  // the component columns.
  connect(options, &QPushButton::clicked, this, [this] { run_report_options_dialog(this, 0); });
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kPrintReportHelpTopic); });
  connect(print, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  adjustSize();
  center_dialog(this);
}

void PrintReportDialog::choose_report(int laboratory) {
  write_int_setting(current_ini(), kMainSection, kReportKindKey, laboratory);
}

int run_print_report_dialog(QWidget* owner) {
  PrintReportDialog dialog(owner);
  // Escape and the window's close box also reject the dialog, so they answer like Cancel.
  return dialog.exec() == QDialog::Accepted ? platform::kAnswerOk : platform::kAnswerCancel;
}
