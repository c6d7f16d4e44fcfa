// The "Postprocess Spectra" dialog.
#include "main/display/spectra/postprocess_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "jobs/dialogs/control_ids.h"
#include "main/display/views/view_records.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/input/view_data_header.h"
#include "main/shell/dialogs/classifier_settings.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/services/help.h"
#include "platform/c_locale.h"

namespace {

// Lets the user choose the post-processing and edit two numbers of the classifier table. The
// constructor loads the program-wide switches and the classifier settings into the controls, each
// click on a choice runs enable_edits, and accept carries the values back to the table, the
// switches and the analysis settings before the classifier settings are written. The names, the
// control ids, the switches and the stored bits share one index order, so a choice must keep the
// same position in all of them.
constexpr const char* kChoiceNames[4] = {"Structural class&ifier", "&CW classifier",
                                         "&Spectral similarity", "Compare &data files"};
constexpr int kStructural = 0;
constexpr int kCompare = 3;

// Null without a header; the constructor then shows 0 in both edits and accept skips storing them.
ClassifierTable* table_of(const PlotView& view) {
  return view.header != nullptr ? view.header->classifier_table : nullptr;
}

}  // namespace

PostprocessDialog::PostprocessDialog(PlotView* view, QWidget* owner) : QDialog(owner), view_(view) {
  setObjectName(QStringLiteral("POSTSET"));
  setWindowTitle(QStringLiteral("Postprocess Spectra"));
  // A reference to the program's own array, so clearing the compare switch below takes effect at
  // once and is not undone by Cancel.
  int(&switches)[4] = display_program().postprocess;
  char picked[2 * kPickedPathLength] = {};
  int earlier = 0;
  const bool can_compare = pick_result_file(view_->context, picked, &earlier) >= 2;
  if (!can_compare) switches[kCompare] = 0;
  auto* layout = new QGridLayout(this);
  auto* group = new QButtonGroup(this);
  for (int k = 0; k < 4; ++k) {
    choices_[k] = new QRadioButton(QString::fromLatin1(kChoiceNames[k]), this);
    set_control_id(choices_[k], kPostprocessChoices[k]);
    group->addButton(choices_[k]);
    layout->addWidget(choices_[k], k, 0, 1, 2);
  }
  // An exclusive group would uncheck one button as the next is checked, so two stored switches
  // could not both be shown.
  group->setExclusive(false);  // the switches come in as they are stored
  for (int k = 0; k < 4; ++k) choices_[k]->setChecked(switches[k] != 0);
  group->setExclusive(true);
  choices_[kCompare]->setEnabled(can_compare);
  // Comes before the table is looked up, so the edits start from the values this call leaves
  // there.
  classifier_settings(view_->header, kReadPostAnalysis, 0, nullptr);
  const ClassifierTable* table = table_of(*view_);
  layout->addWidget(new QLabel(QStringLiteral("Threshold of % value:"), this), 4, 0);
  threshold_ = new QLineEdit(QString::number(table != nullptr ? table->threshold : 0), this);
  set_control_id(threshold_, kClassifierThresholdEdit);
  install_digits_filter(threshold_);
  layout->addWidget(threshold_, 4, 1);
  layout->addWidget(new QLabel(QStringLiteral("Minimum S/N:"), this), 5, 0);
  min_sn_ = new QLineEdit(
      QString::fromLatin1(platform::format_c("%.3f", table != nullptr ? table->min_sn : 0).c_str()),
      this);
  set_control_id(min_sn_, kClassifierMinSnEdit);
  install_decimal_filter(min_sn_);
  layout->addWidget(min_sn_, 5, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = add_control_button(this, "OK", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  QPushButton* help = add_control_button(this, "&Help", kPostprocessHelpButton);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(help, QDialogButtonBox::HelpRole);
  layout->addWidget(buttons, 6, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kPostprocessHelpContext); });
  for (QRadioButton* choice : choices_)
    connect(choice, &QRadioButton::clicked, this, [this] { enable_edits(); });
  // The clicked signal is not sent by setChecked, so the first state of the edits has to be set by
  // hand.
  enable_edits();
}

// The structural choice wins: with both it and comparing checked, the threshold can be edited and
// the minimum S/N cannot.
void PostprocessDialog::enable_edits() {
  threshold_->setEnabled(choices_[kStructural]->isChecked());
  min_sn_->setEnabled(!choices_[kStructural]->isChecked() && choices_[kCompare]->isChecked());
}

void PostprocessDialog::accept() {
  // Both edits are stored even when disabled, and toInt turns an empty threshold into 0.
  if (ClassifierTable* table = table_of(*view_)) {
    table->threshold = threshold_->text().toInt();
    table->min_sn = platform::atof_c(min_sn_->text().toLatin1().constData());
  }
  int(&switches)[4] = display_program().postprocess;
  // Bit k stands for choice k: spectral similarity alone gives 4, the structural classifier with
  // comparing gives 1 + 8 = 9.
  int bits = 0;
  for (int k = 0; k < 4; ++k) {
    switches[k] = choices_[k]->isChecked() ? 1 : 0;
    bits |= switches[k] << k;
  }
  if (view_->context != nullptr) view_->context->settings.classify = bits;
  // Must follow the changes to the table and the settings above, so that the write comes after the
  // new values are in place.
  classifier_settings(view_->header, kWritePostAnalysis, 0, nullptr);
  QDialog::accept();
}
