// The Qt side of the user-interface service.
#include "main/shell/services/qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/services/progress_window.h"

namespace {

// Texts are 8-bit: the GUI shows them as Latin-1.
QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Owners must be widgets or null, as the cast does not check them.
QWidget* as_widget(platform::WindowRef owner) {
  return static_cast<QWidget*>(owner);
}

QMessageBox::Icon box_icon(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::Information:
      return QMessageBox::Information;
    case platform::MessageIcon::Warning:
      return QMessageBox::Warning;
    case platform::MessageIcon::Error:
      return QMessageBox::Critical;
    case platform::MessageIcon::Question:
      return QMessageBox::Question;
    // Leaves the switch for the common return below, which also covers a value outside the
    // enumeration.
    case platform::MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standard_button(int answer) {
  switch (answer) {
    case platform::kAnswerCancel:
      return QMessageBox::Cancel;
    case platform::kAnswerAbort:
      return QMessageBox::Abort;
    case platform::kAnswerRetry:
      return QMessageBox::Retry;
    case platform::kAnswerIgnore:
      return QMessageBox::Ignore;
    case platform::kAnswerYes:
      return QMessageBox::Yes;
    case platform::kAnswerNo:
      return QMessageBox::No;
    // OK stands for its own answer and for any value not listed above.
    default:
      return QMessageBox::Ok;
  }
}

}  // namespace

// The function is kept and asked again for each message and question, so its answer may change
// while the program runs. It must not be empty, as calling an empty std::function throws.
QtUserInterface::QtUserInterface(std::function<bool()> unattended)
    : unattended_(std::move(unattended)) {}

// Progress windows still open are destroyed with the map, which needs the complete ProgressWindow
// type that this file includes.
QtUserInterface::~QtUserInterface() = default;

void QtUserInterface::show_message(platform::WindowRef owner, std::string_view caption,
                                   std::string_view text, platform::MessageIcon icon) {
  // With nobody to press OK, exec() would wait for ever, so the headless service takes the
  // message.
  if (unattended_()) return headless_.show_message(owner, caption, text, icon);
  QMessageBox box(box_icon(icon), latin1(caption), latin1(text), QMessageBox::Ok, as_widget(owner));
  box.exec();
}

int QtUserInterface::ask(platform::WindowRef owner, std::string_view caption, std::string_view text,
                         platform::MessageButtons buttons, platform::MessageIcon icon,
                         int unattended_answer, platform::ButtonLabels labels) {
  if (unattended_())
    return headless_.ask(owner, caption, text, buttons, icon, unattended_answer, labels);
  QMessageBox box(box_icon(icon), latin1(caption), latin1(text), QMessageBox::NoButton,
                  as_widget(owner));
  // Pairs each button with the service's answer, because Qt's own result would be a StandardButton
  // and not one of the kAnswer values.
  std::vector<std::pair<QAbstractButton*, int>> answers;
  for (const platform::OfferedButton& offered : platform::offered_buttons(buttons, labels)) {
    // The standard button brings its role and its place in the box; the offered text then replaces
    // Qt's label.
    QPushButton* button = box.addButton(standard_button(offered.answer));
    button->setText(latin1(offered.text));
    answers.emplace_back(button, offered.answer);
  }
  box.exec();
  // clickedButton() is null when no button ended the box, so nothing matches and the fallback
  // below is used. Escape counts as a click where Qt has found an escape button.
  for (const auto& [button, answer] : answers)
    if (button == box.clickedButton()) return answer;
  return unattended_answer;  // the box was closed without a button
}

platform::ProgressId QtUserInterface::open_progress(platform::WindowRef owner,
                                                    std::string_view caption,
                                                    std::string_view text) {
  auto window = std::make_unique<ProgressWindow>(as_widget(owner), latin1(caption), latin1(text));
  // show() returns at once, unlike exec(), so the caller goes on with its work while the window
  // stands.
  window->show();
  // Ids count up and are not handed out again after a close, so an old id finds nothing instead of
  // a later window.
  const platform::ProgressId id = ++last_id_;
  progress_[id] = std::move(window);
  return id;
}

// Null for an id that is unknown or closed. The methods below then do nothing or answer false, so
// late calls after close_progress do no harm.
ProgressWindow* QtUserInterface::find(platform::ProgressId progress) const {
  auto it = progress_.find(progress);
  return it == progress_.end() ? nullptr : it->second.get();
}

bool QtUserInterface::progress_is_open(platform::ProgressId progress) {
  return find(progress) != nullptr;
}

void QtUserInterface::set_progress_text(platform::ProgressId progress, std::string_view text) {
  if (ProgressWindow* window = find(progress)) window->set_text(latin1(text));
}

void QtUserInterface::set_progress_percent(platform::ProgressId progress, int percent) {
  // Sets the lower bound, as ProgressWindow cuts only at 100: -5 is shown as 0%.
  if (ProgressWindow* window = find(progress)) window->set_percent(std::max(percent, 0));
}

bool QtUserInterface::progress_cancelled(platform::ProgressId progress) {
  ProgressWindow* window = find(progress);
  return window != nullptr && window->cancelled();
}

bool QtUserInterface::enable_progress_cancel(platform::ProgressId progress, bool enabled) {
  ProgressWindow* window = find(progress);
  // Answers the former state, so that a caller can put it back afterwards; false also stands for a
  // window that is not open.
  return window != nullptr && window->enable_cancel(enabled);
}

// The work is over: the owner and its frame take input again.
void QtUserInterface::close_progress(platform::ProgressId progress) {
  ProgressWindow* window = find(progress);
  if (window == nullptr) return;
  // A window opened without an owner has no parent, and then there is nothing to enable. Enabling
  // comes before hiding, as a disabled window could not become the active one when this one goes.
  if (QWidget* owner = window->parentWidget()) {
    owner->window()->setEnabled(true);
    owner->setEnabled(true);
  }
  window->hide();
  // Destroys the window, so `window` must not be used after this.
  progress_.erase(progress);
}

void QtUserInterface::process_events() {
  // Work that runs in the GUI thread has to call this now and then: a click on Cancel sets its
  // flag only when events are handled.
  QCoreApplication::processEvents();
}
