// The dialog "NEWCAS".
#include "main/libraries/dialogs/new_cas_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/settings/settings_page.h"
#include "platform/user_interface.h"

namespace {

// Asks for a new chemical ID in one dialog with two uses, picked at construction. The caller's
// record is held by reference: it fills the fields, and its second member is written only once a
// typed ID is accepted. Typed and stored IDs go through the same formatting before they are
// compared, so a mere difference in layout does not count as a change. The two run functions at
// the end reduce the dialog's result to the two answers of their use.
constexpr const char* kEmptyIdText = "Error. Chemical ID of compound cannot be empty.";
constexpr const char* kChangedIdQuestion =
    "Chemical ID of compound was changed.\r\n\r\nNew ID will be assigned to all spectra with old "
    "ID.\r\nPress OK if you want to do this.";
constexpr int kAddAnswerNew = 2;
// 0 is also the result of QDialog::reject, so Cancel and an unchanged ID reach the caller as the
// same answer.
constexpr int kAddAnswerSame = 0;

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text_of(const QLineEdit* edit) {
  // Characters outside Latin-1 do not survive this conversion.
  return edit->text().toLatin1().toStdString();
}

// Takes its text by value, so formatting in place leaves the caller's string alone.
std::string cas(std::string text) {
  format_cas_number(text);
  return text;
}

}  // namespace

NewCasDialog::NewCasDialog(QWidget* owner, NewIdRecord& record, NewIdUse use)
    : QDialog(owner), record_(record), use_(use) {
  setObjectName(QStringLiteral("NEWCAS"));
  setWindowTitle(QStringLiteral("Set New Chemical ID"));
  resize(300, 110);
  QLabel* original_label = add_label(this, "&Original ID (CAS #):", {10, 12, 130, 20});
  original_ = add_edit(this, kOriginalIdEdit, {140, 10, 150, 22});
  original_->setReadOnly(true);
  original_label->setBuddy(original_);
  QLabel* new_label = add_label(this, "&New ID (CAS #):", {10, 42, 130, 20});
  new_id_ = add_edit(this, kNewIdEdit, {140, 40, 150, 22});
  new_label->setBuddy(new_id_);
  QPushButton* ok = add_button(this, platform::kAnswerOk, "OK", {130, 76, 75, 24});
  QPushButton* cancel = add_button(this, platform::kAnswerCancel, "Cancel", {215, 76, 75, 24});
  ok->setDefault(true);
  // accept is virtual, so a click on OK lands in the override below and not in QDialog's own
  // version.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The two uses read the record the opposite way round: the editor shows second as the original
  // ID and first as the proposal, an add shows first as the original and second as the proposal.
  if (use_ == NewIdUse::compound_editor) {
    original_->setText(latin1(record_.second));
    shown_at_start_ = record_.first;
  } else {
    original_->setText(latin1(cas(record_.first)));
    shown_at_start_ = record_.second;
  }
  new_id_->setText(latin1(shown_at_start_));
  new_id_->setFocus();
  new_id_->selectAll();
  center_dialog(this);
}

void NewCasDialog::accept() {
  if (use_ == NewIdUse::compound_editor)
    accept_for_editor();
  else
    accept_for_add();
}

// An unchanged ID ends like Cancel, without a question. This test comes first, so an empty field
// that was empty at the start also just closes; only an ID that was cleared brings up the error.
void NewCasDialog::accept_for_editor() {
  const std::string typed = cas(text_of(new_id_));
  if (typed == cas(shown_at_start_)) {
    reject();
    return;
  }
  bool accepted = false;
  if (typed.empty()) {
    platform::user_interface().show_message(this, "Compound Editor", kEmptyIdText,
                                            platform::MessageIcon::Error);
  } else {
    // Cancel is the default button, so pressing Enter by habit does not reassign the ID of all the
    // spectra.
    accepted = platform::user_interface().ask(this, "Compound Editor", kChangedIdQuestion,
                                              platform::MessageButtons::OkCancel,
                                              platform::MessageIcon::Question,
                                              platform::kAnswerCancel, {}) == platform::kAnswerOk;
  }
  if (!accepted) {
    // After an error or a refusal the dialog stays open with the old ID from the record, which may
    // differ from the text shown at the start.
    new_id_->setText(latin1(record_.second));
    new_id_->setFocus();
    return;
  }
  record_.second = typed;
  done(platform::kAnswerOk);
}

// An empty ID keeps the dialog open with the field as it is. There is no confirmation here, unlike
// in the editor's use.
void NewCasDialog::accept_for_add() {
  const std::string typed = cas(text_of(new_id_));
  if (typed.empty()) {
    platform::user_interface().show_message(this, "Kelvo", kEmptyIdText,
                                            platform::MessageIcon::Error);
    return;
  }
  record_.second = typed;
  // second has been written by now even when the answer is 0, so the caller must go by the result
  // and not by the record.
  done(typed != cas(record_.first) ? kAddAnswerNew : kAddAnswerSame);
}

int run_new_chemical_id_dialog(QWidget* owner, NewIdRecord& record) {
  NewCasDialog dialog(owner, record, NewIdUse::compound_editor);
  // A rejected dialog returns 0, which is turned into kAnswerCancel here.
  return dialog.exec() == platform::kAnswerOk ? platform::kAnswerOk : platform::kAnswerCancel;
}

int run_new_cas_dialog(QWidget* owner, NewIdRecord& record) {
  NewCasDialog dialog(owner, record, NewIdUse::duplicate_add);
  return dialog.exec() == kAddAnswerNew ? kAddAnswerNew : kAddAnswerSame;
}
