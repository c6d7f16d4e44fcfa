// The dialog "CHANGE_ID".
#include "main/libraries/dialogs/change_id_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"

namespace {

// Two record texts are shown side by side in read-only views, and the button pressed becomes the
// result of exec(), which run_change_id_dialog hands back unchanged. The dialog only reads the two
// texts; acting on the answer is left to the caller.
QPlainTextEdit* record_view(QWidget* owner, const std::string& text, int id) {
  // The length is passed along, so the text is taken by its size and not up to a terminating zero.
  auto* edit =
      new QPlainTextEdit(QString::fromLatin1(text.data(), static_cast<int>(text.size())), owner);
  edit->setReadOnly(true);
  // Without wrapping, each line of the record stays one line, and long ones scroll sideways.
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setMinimumSize(300, 220);
  set_control_id(edit, id);
  return edit;
}

}  // namespace

ChangeIdDialog::ChangeIdDialog(QWidget* owner, const IdDialogRecord& ids) : QDialog(owner) {
  setObjectName(QStringLiteral("CHANGE_ID"));
  setWindowTitle(QStringLiteral("Library already has spectrum with the same ID"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Spectrum in the library:"), this), 0, 0);
  layout->addWidget(
      new QLabel(QStringLiteral("New spectrum will be added for this compound:"), this), 0, 1);
  layout->addWidget(record_view(this, ids.first, kLibraryRecordEdit), 1, 0);
  layout->addWidget(record_view(this, ids.second, kNewRecordEdit), 1, 1);
  QPushButton* replicate = add_control_button(this, "&Add Replicate Spectrum", kAddReplicateButton);
  QPushButton* change =
      add_control_button(this, "Change *ID and Add as New Compound", kChangeIdButton);
  QPushButton* cancel = add_control_button(this, "&Cancel", 2);
  layout->addWidget(replicate, 2, 0);
  layout->addWidget(change, 2, 1);
  layout->addWidget(cancel, 3, 1, Qt::AlignRight);
  // done() closes the dialog with the constant as its result, while reject() gives 0, so Cancel
  // and Esc come out the same.
  connect(replicate, &QPushButton::clicked, this, [this] { done(kDuplicateReplicate); });
  connect(change, &QPushButton::clicked, this, [this] { done(kDuplicateNewCompound); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The keyboard starts on the replicate button instead of in a text view.
  replicate->setFocus();
}

int run_change_id_dialog(QWidget* owner, IdDialogRecord& ids) {
  ChangeIdDialog dialog(owner, ids);
  // The size is settled first, because centering depends on it.
  dialog.adjustSize();
  center_dialog(&dialog);
  return dialog.exec();
}
