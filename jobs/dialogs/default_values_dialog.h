// The Save/Restore Default Values dialog: three picture buttons for restoring the system's or the
// user's defaults or saving the user's, and whether that applies to the settings now open or to
// all settings. It only asks; its caller acts on the answer.
#pragma once

#include <QDialog>
#include <optional>

#include "jobs/services/job_dialogs.h"

class PictureButton;

constexpr int kRestoreSystemButton = 1043;
constexpr int kRestoreUserButton = 1045;
constexpr int kSaveUserButton = 1046;
constexpr int kApplyToOpenRadio = 1047;
constexpr int kApplyToAllRadio = 1048;
constexpr int kCloseDefaultValues = 2;

class CSRDefault : public QDialog {
 public:
  explicit CSRDefault(QWidget* parent = nullptr);

  int m_nApplyTo = kApplyToOpenRadio;
  int m_nAction = -1;  // 1 restore the system's, 2 the user's, 3 save the user's; -1 none

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void choose(int action);

  PictureButton* m_btnRestoreSystem;
  PictureButton* m_btnRestoreUser;
  PictureButton* m_btnSaveUser;
};

// Runs the dialog; the action and where it applies when a picture button ended it.
std::optional<brenix::DefaultValuesChoice> choose_default_values();
