// The RI calibration editor "CALIBRATION_EDITOR".
#include "main/libraries/dialogs/calibration_editor_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/libraries/records/spectrum_record_edit.h"
#include "main/shell/services/edit_filters.h"
#include "platform/c_locale.h"
#include "platform/user_interface.h"

namespace {

// The dialog turns a record's CALIB, LOG, PEAK and RI fields into check boxes and edits, keeps
// these consistent while the user types, and on OK passes their trimmed texts to
// apply_calibration_choice. The constructor fills the controls before it connects their change
// signals, so loading a record does not set off the rules meant for typing. After that, the RI
// edit decides whether calibration can be ticked, and the peak box and its two edits decide
// whether OK is enabled. The record itself is handed on for changing only in accept(), so Cancel
// alone leaves it as it was.
std::string trimmed_text(const QLineEdit* edit) {
  return edit->text().trimmed().toLatin1().toStdString();
}

double number_of(const QLineEdit* edit) {
  return platform::strtod_c(trimmed_text(edit).c_str(), nullptr);
}

QLineEdit* field_edit(QWidget* owner, int id) {
  auto* edit = new QLineEdit(owner);
  set_control_id(edit, id);
  return edit;
}

}  // namespace

// The record is held by reference and written on OK, so it must outlive the dialog.
CalibrationEditorDialog::CalibrationEditorDialog(QWidget* owner, LibraryRecordFields& fields)
    : QDialog(owner), fields_(fields) {
  setObjectName(QStringLiteral("CALIBRATION_EDITOR"));
  setWindowTitle(QStringLiteral("RI Calibration "));
  auto* layout = new QGridLayout(this);
  calibration_ = new QCheckBox(QStringLiteral("Use for RI calibration"), this);
  set_control_id(calibration_, kUseForCalibrationBox);
  layout->addWidget(calibration_, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("RI:"), this), 0, 1);
  ri_ = field_edit(this, kCalibrationRiEdit);
  install_decimal_filter(ri_);
  layout->addWidget(ri_, 0, 2);
  log_ = new QCheckBox(QStringLiteral("Use in perfomance log"), this);
  set_control_id(log_, kUseInLogBox);
  layout->addWidget(log_, 1, 0, 1, 3);
  require_peak_ = new QCheckBox(QStringLiteral("Require peak"), this);
  set_control_id(require_peak_, kRequirePeakBox);
  layout->addWidget(require_peak_, 2, 0, 1, 3);
  mz_label_ = new QLabel(QStringLiteral("M/z:"), this);
  set_control_id(mz_label_, kPeakMzLabel);
  layout->addWidget(mz_label_, 3, 0);
  mz_ = field_edit(this, kPeakMzEdit);
  install_digits_filter(mz_);
  layout->addWidget(mz_, 3, 1, 1, 2);
  abundance_label_ = new QLabel(QStringLiteral("Minimum abundance:"), this);
  set_control_id(abundance_label_, kPeakAbundanceLabel);
  layout->addWidget(abundance_label_, 4, 0);
  abundance_ = field_edit(this, kPeakAbundanceEdit);
  install_decimal_filter(abundance_);
  layout->addWidget(abundance_, 4, 1);
  layout->addWidget(new QLabel(QStringLiteral(" (0-100%)"), this), 4, 2);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = add_control_button(this, "OK", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", 2);
  ok_->setDefault(true);
  buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 5, 0, 1, 3);
  // accept() is virtual, so this connection runs the override below, with its check, and not the
  // plain QDialog one.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  std::string mz;
  std::string abundance;
  split_peak_field(fields.peak, mz, abundance);
  // A peak needs both parts. With just an m/z or just an abundance in the field, the box starts
  // unticked and both edits start empty.
  const bool peak = !mz.empty() && !abundance.empty();
  require_peak_->setChecked(peak);
  if (peak) {
    mz_->setText(QString::fromLatin1(mz.c_str()));
    abundance_->setText(QString::fromLatin1(abundance.c_str()));
  } else {
    // The toggled signal is not connected yet, so the edits have to be disabled here by hand.
    enable_peak_edits(false);
  }
  // LOG counts as set with any text that is not blank, whereas CALIB has to hold a number other
  // than 0.
  log_->setChecked(!QString::fromLatin1(fields.log.c_str()).trimmed().isEmpty());
  calibration_->setChecked(platform::strtod_c(fields.calib.c_str(), nullptr) != 0);
  ri_->setText(QString::fromLatin1(fields.ri.c_str()).trimmed());
  // This must follow both the tick and the RI text. Run before the text is set, it would see an
  // empty RI and untick every record; run here, it unticks only those whose RI is not above 0.
  ri_changed();
  // Connected last because, during filling, setting the m/z with the abundance still empty would
  // put the default 0.1 there.
  connect(require_peak_, &QCheckBox::toggled, this, [this](bool on) { require_peak_toggled(on); });
  connect(ri_, &QLineEdit::textChanged, this, [this] { ri_changed(); });
  connect(mz_, &QLineEdit::textChanged, this, [this] { peak_changed(true); });
  connect(abundance_, &QLineEdit::textChanged, this, [this] { peak_changed(false); });
}

void CalibrationEditorDialog::enable_peak_edits(bool enable) {
  if (!enable) {
    mz_->clear();
    abundance_->clear();
  }
  for (QWidget* widget :
       {static_cast<QWidget*>(mz_), static_cast<QWidget*>(abundance_),
        static_cast<QWidget*>(mz_label_), static_cast<QWidget*>(abundance_label_)})
    widget->setEnabled(enable);
}

void CalibrationEditorDialog::require_peak_toggled(bool on) {
  if (on) {
    enable_peak_edits(true);
    // Setting the m/z first can make peak_changed fill in 0.1 for the empty abundance; the next
    // line then replaces it with the saved text.
    mz_->setText(QString::fromLatin1(saved_mz_.c_str()));
    abundance_->setText(QString::fromLatin1(saved_abundance_.c_str()));
    return;
  }
  // The texts are saved before enable_peak_edits clears them, so unticking and ticking the box
  // again brings them back.
  saved_mz_ = trimmed_text(mz_);
  saved_abundance_ = trimmed_text(abundance_);
  enable_peak_edits(false);
}

// An unusable RI removes the tick as well as disabling the box; typing a good RI later enables the
// box but does not tick it again.
void CalibrationEditorDialog::ri_changed() {
  const bool usable = !trimmed_text(ri_).empty() && number_of(ri_) > 0;
  if (!usable) calibration_->setChecked(false);
  calibration_->setEnabled(usable);
}

// The default abundance is given only when the m/z was edited, so that a user can empty the
// abundance to type another. Typing 7 as m/z beside an empty abundance sets 0.1, which calls this
// method again for the abundance edit before the first call goes on to set OK.
void CalibrationEditorDialog::peak_changed(bool mz_edit) {
  const double mz = number_of(mz_);
  if (mz_edit && mz >= 1 && trimmed_text(abundance_).empty())
    abundance_->setText(QStringLiteral("0.1"));
  const double abundance = number_of(abundance_);
  // The limits themselves pass: m/z 1 with abundance 100 enables OK, and 100.5 disables it.
  // Without the peak box the two edits do not matter.
  ok_->setEnabled(!require_peak_->isChecked() || (mz >= 1 && abundance >= 0 && abundance <= 100));
}

void CalibrationEditorDialog::accept() {
  CalibrationChoice choice;
  choice.ri = trimmed_text(ri_);
  choice.use_for_calibration = calibration_->isChecked();
  choice.use_in_log = log_->isChecked();
  choice.require_peak = require_peak_->isChecked();
  choice.peak_mz = trimmed_text(mz_);
  choice.peak_abundance = trimmed_text(abundance_);
  // This call both checks and writes. On refusal the base accept() is not reached, so exec() keeps
  // running with the user's texts in place.
  if (!apply_calibration_choice(choice, fields_)) {
    platform::user_interface().show_message(
        nullptr, "KELVO: Error", "Illegal value in the RI field", platform::MessageIcon::Error);
    return;
  }
  QDialog::accept();
}

int run_calibration_editor(QWidget* owner, LibraryRecordFields& fields) {
  CalibrationEditorDialog dialog(owner, fields);
  center_dialog(&dialog);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
