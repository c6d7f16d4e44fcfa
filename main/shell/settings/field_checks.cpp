// The checks of a settings field when the user leaves it.
#include "main/shell/settings/field_checks.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "platform/user_interface.h"

namespace {

// Checks a settings field when the user leaves it. An event filter on the line edit sees the loss
// of focus, runs the check it was given and, if that fails, sends the focus back. The two check
// functions read the text, warn through the user interface and write a replacement value into the
// field, and their 0 or 1 tells the caller whether the entry was good. A guard flag owned by the
// page keeps a check from starting while another one runs.
constexpr const char* kOnlyDigits = "Only digits( 0...9) are allowed in this field!\r\n";
constexpr const char* kPreviousRestored = "Previous value will be restored.";
constexpr const char* kDefaultRestored = "Default value will be restored.";

void warn(const char* caption, const std::string& text) {
  platform::user_interface().show_message(nullptr, caption, text, platform::MessageIcon::Warning);
}

// The number ends the text or is followed by a blank.
bool ends_well(const char* end) {
  // So "12" and "12 34" are both read as 12, while "12x" is refused.
  return *end == '\0' || *end == ' ';
}

// A child of the field it watches, so it is deleted along with it. The guard is only pointed to
// and must outlive the field's last event.
class FocusOutWatch : public QObject {
 public:
  FocusOutWatch(QLineEdit* field, bool* guard, std::function<bool()> check)
      : QObject(field), field_(field), guard_(guard), check_(std::move(check)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::FocusOut && !*guard_) {
      *guard_ = true;
      // The check may open a warning box, which itself takes the focus. The guard is raised around
      // it so that this focus change does not run the check again.
      const bool passed = check_();
      *guard_ = false;
      // Taking the focus back waits until the event loop runs again, when the present focus change
      // is over. The field is the timer's context, so nothing happens if it is deleted first.
      if (!passed) QTimer::singleShot(0, field_, [field = field_] { field->setFocus(); });
    }
    // The event is never swallowed: the line edit still has to handle its own loss of focus.
    return false;
  }

 private:
  QLineEdit* field_;
  bool* guard_;
  std::function<bool()> check_;
};

}  // namespace

int check_int_field(QWidget* page, int field, int minimum, int maximum, int previous,
                    const char* caption) {
  auto* edit = find_control_as<QLineEdit>(page, field);
  if (edit == nullptr) return 0;
  const std::string text = edit->text().left(260).toLatin1().toStdString();
  // No warning and no replacement for an empty field, but the 0 still counts as a failure, so a
  // watched field takes the focus back.
  if (text.empty()) return 0;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
  // good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  char message[256];
  // A text without a number, one with other characters after it and a number too large for an int
  // all get the same message. The range test comes before the bounds, so the value is known to fit
  // an int there.
  if (end == text.c_str() || !ends_well(end) || errno == ERANGE ||
      value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    std::snprintf(message, sizeof message, "%s%s", kOnlyDigits, kPreviousRestored);
  } else if (value < minimum) {
    std::snprintf(message, sizeof message, "The value of this field cannot be less than %d !\r\n%s",
                  minimum, kPreviousRestored);
  } else if (value > maximum) {
    std::snprintf(message, sizeof message, "The value of this field cannot be more than %d !\r\n%s",
                  maximum, kPreviousRestored);
  } else {
    return 1;
  }
  warn(caption, message);
  // Still answers 0 after the old value is back, so the user returns to the field and sees what it
  // now holds.
  edit->setText(QString::number(previous));
  return 0;
}

// Reads the text as a floating-point number, so "0", "0.000" and "-0" are all refused as zero
// while "0.1" passes. The caller supplies the replacement text, which is written exactly as given.
int check_nonzero_field(QWidget* page, int field, const char* restore, const char* caption) {
  auto* edit = find_control_as<QLineEdit>(page, field);
  if (edit == nullptr) return 0;
  const std::string text = edit->text().left(260).toLatin1().toStdString();
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  std::string message;
  if (end == text.c_str() || !ends_well(end))
    message = std::string(kOnlyDigits) + kDefaultRestored;
  else if (value == 0.0)
    message = std::string("The value of this field cannot be zero!\r\n") + kDefaultRestored;
  else
    return 1;
  warn(caption, message);
  edit->setText(QString::fromLatin1(restore));
  return 0;
}

// The field must not be null. Several fields may share one guard; then only one of them is checked
// at a time.
void watch_field(QLineEdit* field, bool* guard, std::function<bool()> check) {
  field->installEventFilter(new FocusOutWatch(field, guard, std::move(check)));
}
