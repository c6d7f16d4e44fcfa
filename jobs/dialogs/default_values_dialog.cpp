// The Save/Restore Default Values dialog.
#include "jobs/dialogs/default_values_dialog.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/picture_button.h"
#include "jobs/dialogs/window_placement.h"

namespace {

// Asks which defaults action to run and where it applies, and changes no settings itself. The
// constructor wires three picture buttons to choose, which stores the action and accepts, while a
// radio click only updates m_nApplyTo. Close, Escape and Enter go through reject, which sets the
// action back to -1. choose_default_values reads both members once exec has returned.
constexpr int kRestoreSystem = 1;
constexpr int kRestoreUser = 2;
constexpr int kSaveUser = 3;

PictureButton* add_picture_button(QDialog& dialog, int id, const char* name, int y) {
  auto* button = new PictureButton(name, &dialog);
  // Only the top-left corner of this rectangle is used; the 150 by 30 units do not size the
  // button.
  const QRect units = dialog_units(dialog, 10, y, 150, 30);
  button->move(units.topLeft());  // the pictures give the size
  set_control_id(button, id);
  return button;
}

}  // namespace

CSRDefault::CSRDefault(QWidget* parent) : QDialog(parent) {
  setObjectName("CSRDefault");
  apply_template(*this, "Save/Restore Default Values", 170, 177);
  auto* close = add_push_button(*this, kCloseDefaultValues, "Close", QRect(52, 160, 50, 14));
  m_btnRestoreSystem = add_picture_button(*this, kRestoreSystemButton, "RESTORSYS", 10);
  m_btnRestoreUser = add_picture_button(*this, kRestoreUserButton, "RESTORUSR", 50);
  m_btnSaveUser = add_picture_button(*this, kSaveUserButton, "SAVEUSR", 90);
  auto* apply_to = new QButtonGroup(this);
  struct Radio {
    int id;
    const char* text;
    int y;
  };
  for (const Radio& radio :
       {Radio{kApplyToOpenRadio, "Apply only to the currently open settings", 130},
        Radio{kApplyToAllRadio, "Apply to all system settings", 141}}) {
    auto* button = new QRadioButton(job_text(radio.text), this);
    place_control(button, radio.id, 10, radio.y, 155, 10);
    // The control id doubles as the group id, so the lookup by m_nApplyTo below finds its radio
    // and idClicked delivers 1047 or 1048, ready to store.
    apply_to->addButton(button, radio.id);
  }
  apply_to->button(m_nApplyTo)->setChecked(true);
  connect(apply_to, &QButtonGroup::idClicked, this, [this](int id) { m_nApplyTo = id; });
  connect(close, &QPushButton::clicked, this, &CSRDefault::reject);
  connect(m_btnRestoreSystem, &QAbstractButton::clicked, this, [this] { choose(kRestoreSystem); });
  connect(m_btnRestoreUser, &QAbstractButton::clicked, this, [this] { choose(kRestoreUser); });
  connect(m_btnSaveUser, &QAbstractButton::clicked, this, [this] { choose(kSaveUser); });
}

void CSRDefault::choose(int action) {
  m_nAction = action;
  accept();
}

void CSRDefault::reject() {
  // Clears the action before closing, so a dismissed dialog cannot report a choice.
  m_nAction = -1;
  QDialog::reject();
}

// Enter without a picture button ends the dialog as Close does.
void CSRDefault::keyPressEvent(QKeyEvent* event) {
  // Both the main and the keypad Enter are taken here, before QDialog could use them to press a
  // button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

std::optional<brenix::DefaultValuesChoice> choose_default_values() {
  CSRDefault dialog;
  center_dialog(&dialog);
  // An answer needs both an accepted dialog and an action of at least 1, so -1 yields nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.m_nAction < kRestoreSystem) return std::nullopt;
  return brenix::DefaultValuesChoice{dialog.m_nAction, dialog.m_nApplyTo};
}
