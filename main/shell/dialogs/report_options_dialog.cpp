// The print options of the reports.
#include "main/shell/dialogs/report_options_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_binding.h"
#include "main/shell/startup/startup.h"

namespace {

// Edits the print options of both report kinds in one dialog class, whose form is fixed at
// construction by PRINTREPORT. The constructor builds the controls and fills them from the INI
// file of the engine context, and accept_options writes them back on OK. A ColumnOptionsEvent can
// also ask for the columns to be saved or reset while the dialog is open, and columns saved that
// way remain saved after Cancel.
constexpr int kPrintOptionsHelpContext = 1066;

// Ties the label of a header line to its INI key and control id. The constructor and
// accept_options walk the same table, so a new entry is shown, loaded and saved without further
// code.
struct HeaderField {
  const char* label;
  const char* key;
  int control;
};
constexpr HeaderField kHeaderFields[] = {
    {"Organization:", "ORGANIZATION", kOrganizationField},
    {"Division:", "DIVISION", kDivisionField},
    {"Chemist:", "CHEMIST", kChemistField},
    {"Operator:", "OPERATOR", kOperatorField},
};

const char* ini() {
  return engine_context().ini_file;
}

// Works for a widget class that can be built from a text and a parent; the dialog becomes the
// parent and so owns the control.
template <typename Control>
Control* add_control(QWidget* dialog, const char* text, int id) {
  auto* control = new Control(QString::fromLatin1(text), dialog);
  set_control_id(control, id);
  return control;
}

}  // namespace

ReportOptionsDialog::ReportOptionsDialog(QWidget* owner, int parameter) : QDialog(owner) {
  int report = 0;
  read_int_setting(ini(), kMainSection, "PRINTREPORT", &report, 0);
  // Decided once, because the controls built below and the writes in accept_options must agree on
  // the form.
  laboratory_ = report == 1;
  setObjectName(laboratory_ ? QStringLiteral("PRINTOPT1") : QStringLiteral("PRINTOPT"));
  setWindowTitle(laboratory_ ? QStringLiteral("Laboratory Report Print Options")
                             : QStringLiteral("Dazido Report Print Options"));
  auto* layout = new QGridLayout(this);
  // Counts the rows used so far, as the forms differ in length: the laboratory form fills rows 0
  // to 3 with header fields and row 4 with the signal/noise box, so the best-hits box lands in row
  // 5 there and in row 0 otherwise.
  int row = 0;
  if (laboratory_) {
    for (const HeaderField& field : kHeaderFields) {
      layout->addWidget(new QLabel(QString::fromLatin1(field.label), this), row, 0);
      auto* edit = new QLineEdit(this);
      set_control_id(edit, field.control);
      layout->addWidget(edit, row++, 1, 1, 3);
      // The helper gets the dialog and an id instead of the edit itself, so the id has to be set
      // first.
      read_text_to_control(this, ini(), kMainSection, field.key, field.control, "");
    }
    layout->addWidget(
        add_control<QCheckBox>(this, "Print signal/noise information", kPrintSignalToNoiseBox),
        row++, 0, 1, 4);
  }
  layout->addWidget(add_control<QCheckBox>(this, "&Print only best hits", kPrintBestHitsBox), row++,
                    0, 1, 4);
  auto* more = add_control<QCheckBox>(this, "Print additional information", kPrintMoreBox);
  layout->addWidget(more, row++, 0, 1, 4);
  editor_ = new ColumnOrderEditor(this, kPrintColumnKeys);
  layout->addWidget(editor_, row++, 0, 1, 4);
  QPushButton* ok = add_control<QPushButton>(this, "OK", kPrintOptionsOk);
  QPushButton* cancel = add_control<QPushButton>(this, "Cancel", kPrintOptionsCancel);
  QPushButton* help = add_control<QPushButton>(this, "Help", kPrintOptionsHelp);
  ok->setDefault(true);
  layout->addWidget(ok, row, 1);
  layout->addWidget(cancel, row, 2);
  layout->addWidget(help, row, 3);

  editor_->load(ini(), parameter == 1 ? kMatchColumns : kComponentColumns);
  read_int_to_control(this, ini(), kMainSection, "PRINTSN", kPrintSignalToNoiseBox, 0);
  read_int_to_control(this, ini(), kMainSection, "PRINTBEST", kPrintBestHitsBox, 1);
  read_int_to_control(this, ini(), kMainSection, "PRINTBLA", kPrintMoreBox, 1);
  // Needed once by hand: the clicked signal connected below does not fire for a state loaded from
  // the INI.
  editor_->set_columns_enabled(more->isChecked());

  connect(more, &QCheckBox::clicked, this,
          [this](bool checked) { editor_->set_columns_enabled(checked); });
  connect(ok, &QPushButton::clicked, this, [this] { accept_options(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kPrintOptionsHelpContext); });
}

void ReportOptionsDialog::customEvent(QEvent* event) {
  if (event->type() != kEventColumnOptions) return QDialog::customEvent(event);
  // The cast relies on the type test above: an event of type kEventColumnOptions must be a
  // ColumnOptionsEvent.
  const int request = static_cast<ColumnOptionsEvent*>(event)->request();
  if (request == kSaveColumnOptions) {
    editor_->save(ini());
  } else if (request == kShowDefaultColumns) {
    editor_->show_default_order();
  }
}

// QDialog::reject would end the dialog with 0, whereas the cancel answer here is 2. The window's
// close box comes through here as well.
void ReportOptionsDialog::reject() {
  done(kPrintOptionsCancelAnswer);
}

void ReportOptionsDialog::accept_options() {
  if (laboratory_) {
    write_int_from_control(this, ini(), kMainSection, "PRINTSN", kPrintSignalToNoiseBox);
  } else {
    // The Dazido form has no signal/noise box, so OK turns the shared key off: a 1 saved by the
    // laboratory form is 0 afterwards.
    write_int_setting(ini(), kMainSection, "PRINTSN", 0);
  }
  write_int_from_control(this, ini(), kMainSection, "PRINTBEST", kPrintBestHitsBox);
  write_int_from_control(this, ini(), kMainSection, "PRINTBLA", kPrintMoreBox);
  editor_->save(ini());
  // The header fields exist only in the laboratory form; the other form leaves their keys as they
  // are.
  if (laboratory_) {
    for (const HeaderField& field : kHeaderFields)
      write_text_from_control(this, ini(), kMainSection, field.key, field.control);
  }
  done(kPrintOptionsOkAnswer);
}

int run_report_options_dialog(QWidget* owner, int parameter) {
  ReportOptionsDialog dialog(owner, parameter);
  return dialog.exec();
}
