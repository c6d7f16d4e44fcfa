// The small questions of library editing.
#include "main/libraries/dialogs/choice_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"

namespace {

// Small modal questions are built here and their outcome is reduced to a number. ChoiceDialog
// closes on a button press with that button's answer; SpectrumChoiceDialog works out its answer
// from a radio button after OK. Control IDs and answers are separate numbers: Cancel has the ID 2
// but answers 0, while 2 as an answer means the compound or the library spectrum.
constexpr int kCancelId = 2;

}  // namespace

ChoiceDialog::ChoiceDialog(QWidget* owner, const char* resource, const char* title)
    : QDialog(owner) {
  setObjectName(QString::fromLatin1(resource));
  setWindowTitle(QString::fromLatin1(title));
  auto* layout = new QVBoxLayout(this);
}

// Buttons are stacked in the order of the calls, below whatever the layout already holds. The
// answer is captured by value because the click comes long after this call has returned.
void ChoiceDialog::add_choice(const char* text, int id, int answer) {
  QPushButton* button = add_control_button(this, text, id);
  layout()->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this, answer] {
    // answer_ starts at 0 and is set only here, so closing the dialog in another way leaves 0.
    answer_ = answer;
    done(answer);
  });
}

// Centering waits until the dialog is shown, since its buttons are added after construction and
// change its size.
void ChoiceDialog::showEvent(QShowEvent* event) {
  center_dialog(this);
  QDialog::showEvent(event);
}

// The caller has to delete the dialog if there is no owner; run_choice does so in either case.
ChoiceDialog* make_edit_choice_dialog(QWidget* owner) {
  auto* dialog = new ChoiceDialog(owner, "ADDINGCHOICE", "Edit");
  dialog->add_choice("&Compound...", kChoiceCompoundButton, 2);
  dialog->add_choice("&Spectrum...", kChoiceSpectrumButton, 1);
  dialog->add_choice("Cancel", kCancelId, 0);
  return dialog;
}

ChoiceDialog* make_add_spectrum_choice_dialog(QWidget* owner, bool replicate_enabled) {
  auto* dialog = new ChoiceDialog(owner, "ADDINGCHOICE1", "Add Spectrum");
  dialog->layout()->addWidget(new QLabel(
      QStringLiteral("Add spectrum to the library as a replicate of the highlighted compound"),
      dialog));
  dialog->add_choice("Replicate &Spectrum", kChoiceSpectrumButton, 1);
  // The button is looked up by its ID, so this must come after the add_choice that makes it. It
  // stays visible when disabled.
  find_control(dialog, kChoiceSpectrumButton)->setEnabled(replicate_enabled);
  dialog->add_choice("New Co&mpound and Spectrum", kChoiceCompoundButton, 2);
  dialog->add_choice("Cancel", kCancelId, 0);
  return dialog;
}

namespace {

// Takes ownership of the dialog and reads the answer before the pointer deletes it.
int run_choice(ChoiceDialog* made) {
  std::unique_ptr<ChoiceDialog> dialog(made);
  dialog->exec();
  return dialog->answer();
}

}  // namespace

int run_edit_choice_dialog(QWidget* owner) {
  return run_choice(make_edit_choice_dialog(owner));
}

int run_add_spectrum_choice_dialog(QWidget* owner, bool replicate_enabled) {
  return run_choice(make_add_spectrum_choice_dialog(owner, replicate_enabled));
}

SpectrumChoiceDialog::SpectrumChoiceDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("WHATSPSAVE"));
  setWindowTitle(QStringLiteral("Spectrum to Add"));
  auto* layout = new QVBoxLayout(this);
  auto* extracted = new QRadioButton(QStringLiteral("&Extracted spectrum"), this);
  set_control_id(extracted, kExtractedSpectrumRadio);
  // One radio button is set from the start, so pressing OK at once answers 1.
  extracted->setChecked(true);
  library_ = new QRadioButton(QStringLiteral("&Spectrum from the VORN MS Library"), this);
  set_control_id(library_, kLibrarySpectrumRadio);
  layout->addWidget(extracted);
  layout->addWidget(library_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = add_control_button(this, "OK", 1);
  QPushButton* cancel = add_control_button(this, "Cancel", kCancelId);
  ok->setDefault(true);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int SpectrumChoiceDialog::answer() const {
  // The result is tested first because the library button may be set when the user cancels, and
  // that must still answer 0.
  if (result() != QDialog::Accepted) return 0;
  return library_->isChecked() ? 2 : 1;
}

int run_spectrum_choice_dialog(QWidget* owner) {
  SpectrumChoiceDialog dialog(owner);
  dialog.exec();
  return dialog.answer();
}
