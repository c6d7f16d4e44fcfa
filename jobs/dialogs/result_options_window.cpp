// The result-file options window over the options' logic.
#include "jobs/dialogs/result_options_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/window_placement.h"
#include "platform/common_dialogs.h"

namespace {

// Lets a person choose what happens to the result files and whether the program starts with the
// last file. The constructor builds the controls and fills them from the caller's options; accept
// copies the choices back, while Cancel closes the window and leaves the options untouched. The
// window keeps only a reference, so the options must outlive it.
constexpr const char* kOptionsText =
    "KELVO generates two files containing the results of each analysis.\r\nAfter examining the "
    "results, what should be done with these results files:";

struct Radio {
  int id;
  const char* text;
  int action;  // the radio index
  int y;
};

constexpr Radio kRadios[] = {
    {kDeleteResultsRadio, "&Delete", brenix::CDelResSetting::kDelete, 44},
    {kKeepResultsRadio, "&Keep", brenix::CDelResSetting::kKeep, 56},
    {kAskUserRadio, "&Ask user", brenix::CDelResSetting::kAsk, 68},
};

}  // namespace

ResultOptionsWindow::ResultOptionsWindow(brenix::CDelResSetting& options, QWidget* parent)
    : QDialog(parent), options_(options) {
  setObjectName("CDelResSetting");
  apply_template(*this, "KELVO Options", 240, 100);
  add_static_text(*this, -1, kOptionsText, QRect(7, 7, 170, 34));
  action_ = new QButtonGroup(this);
  for (const Radio& radio : kRadios) {
    auto* button = new QRadioButton(job_text(radio.text), this);
    place_control(button, radio.id, 14, radio.y, 100, 10);
    // The action serves as the button's id in the group, so button() and checkedId() translate
    // between radio and action without a table.
    action_->addButton(button, radio.action);
  }
  start_with_last_file_ = new QCheckBox(job_text("&Start program with last opened file"), this);
  place_control(start_with_last_file_, kStartWithLastFileBox, 7, 84, 170, 10);
  auto* ok = add_push_button(*this, 1, "OK", QRect(183, 7, 50, 14), true);
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(183, 24, 50, 14));
  auto* help = add_push_button(*this, kResultOptionsHelp, "Help", QRect(183, 41, 50, 14));
  connect(ok, &QPushButton::clicked, this, &ResultOptionsWindow::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &ResultOptionsWindow::show_help);

  // A stored action that matches no radio gives null here, and the window opens with none checked.
  if (QAbstractButton* checked = action_->button(options_.action)) checked->setChecked(true);
  start_with_last_file_->setChecked(options_.start_with_last_file);
}

void ResultOptionsWindow::accept() {
  // checkedId() is -1 while no radio is checked; the stored action is then kept instead of being
  // overwritten with -1.
  if (action_->checkedId() >= 0) options_.action = action_->checkedId();
  options_.start_with_last_file = start_with_last_file_->isChecked();
  // The options are written first because this call ends exec(), after which the caller reads
  // them.
  QDialog::accept();
}

// The help file at the options' topic, owned by the desktop; nothing without a help file.
void ResultOptionsWindow::show_help() {
  if (options_.help_path.empty()) return;
  platform::common_dialogs().show_help(nullptr, options_.help_path, kResultOptionsHelpContext);
}

bool edit_result_options(brenix::CDelResSetting& options) {
  ResultOptionsWindow window(options);
  center_dialog(&window);
  // exec() blocks until the window closes, so the window can live on the stack and the options are
  // final on return.
  return window.exec() == QDialog::Accepted;
}
