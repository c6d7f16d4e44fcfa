// Moving values between INI keys and dialog controls.
#include "main/shell/settings/settings_binding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <cstdio>
#include <cstdlib>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"

namespace {

// Carries values both ways between INI keys and dialog controls. The public functions look the
// control up by id and tell its kind with qobject_cast, which yields null for a null pointer, so a
// control that was not found falls through every branch. Plain text passes through control_text
// and set_control_text, and choices pass through selected_name and select_name, which deal in
// display names while the INI holds the stored values. A null section means "use the default
// without reading the INI".
constexpr int kTextLimit = kSettingTextCapacity - 1;  // characters a control's text is cut to

// The text is cut before the Latin-1 conversion, which gives one byte per character, so the result
// plus its terminator fits a buffer of kSettingTextCapacity. A control of another kind, or null,
// gives an empty string.
std::string control_text(QWidget* control) {
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    text = edit->text();
  else if (auto* combo = qobject_cast<QComboBox*>(control))
    text = combo->currentText();
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    text = button->text();
  return text.left(kTextLimit).toLatin1().toStdString();
}

// On a combo box that is not editable, setCurrentText only selects an entry with that text; a text
// it does not list leaves the selection as it was.
void set_control_text(QWidget* control, const char* text) {
  const QString shown = QString::fromLatin1(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(shown);
  else if (auto* combo = qobject_cast<QComboBox*>(control))
    combo->setCurrentText(shown);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(shown);
}

// The selected entry's name of a combo box or list; false without a selection.
bool selected_name(QWidget* control, QString* name) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->currentIndex() < 0) return false;
    *name = combo->currentText();
    return true;
  }
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    // A list can have a current item that is not selected, so both are checked before its name
    // counts as the choice.
    if (list->currentItem() == nullptr || !list->currentItem()->isSelected()) return false;
    *name = list->currentItem()->text();
    return true;
  }
  return false;
}

void select_name(QWidget* control, const QString& name) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // findText gives -1 for a name the box does not hold, and that index clears the selection. A
    // list without a match keeps the selection it had.
    combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly));
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.front());
  }
}

}  // namespace

const char* current_ini() {
  return engine_context().ini_file;
}

// The value is returned even when the dialog or the control is missing. A button shows any nonzero
// value as checked, but the return value is not reduced to 0 or 1: a stored 2 checks the button
// and returns 2.
int read_int_to_control(QWidget* dialog, const char* ini_file, const char* section, const char* key,
                        int control, int default_value) {
  int value = default_value;
  if (section != nullptr) read_int_setting(ini_file, section, key, &value, default_value);
  QWidget* target = dialog == nullptr ? nullptr : find_control(dialog, control);
  if (auto* edit = qobject_cast<QLineEdit*>(target))
    edit->setText(QString::number(value));
  else if (auto* button = qobject_cast<QAbstractButton*>(target))
    button->setChecked(value != 0);
  return value;
}

int write_int_from_control(QWidget* dialog, const char* ini_file, const char* section,
                           const char* key, int control) {
  QWidget* target = dialog == nullptr ? nullptr : find_control(dialog, control);
  if (target == nullptr) return -1;
  int value = 0;
  if (auto* edit = qobject_cast<QLineEdit*>(target))
    value = integer_of_text(control_text(edit).c_str(), 0);
  else if (auto* button = qobject_cast<QAbstractButton*>(target))
    value = button->isChecked() ? 1 : 0;
  write_int_setting(ini_file, section, key, value);
  return value;
}

void read_text_to_control(QWidget* dialog, const char* ini_file, const char* section,
                          const char* key, int control, const char* default_text) {
  // Without a section the default goes straight into the buffer, cut to its size, and the INI is
  // not consulted.
  char text[kSettingTextCapacity];
  if (section != nullptr)
    read_string_setting(ini_file, section, key, text, default_text);
  else
    std::snprintf(text, sizeof text, "%s", default_text);
  if (QWidget* target = find_control(dialog, control)) set_control_text(target, text);
}

void write_text_from_control(QWidget* dialog, const char* ini_file, const char* section,
                             const char* key, int control, std::string* copy) {
  QWidget* target = find_control(dialog, control);
  if (target == nullptr) return;
  // The key and the copy get the same string, already cut to kTextLimit characters.
  const std::string text = control_text(target);
  write_string_setting(ini_file, section, key, text.c_str());
  if (copy != nullptr) *copy = text;
}

void select_choice_from_ini(QWidget* dialog, const char* section, const char* key, int control,
                            ChoiceTable table, int default_index) {
  QWidget* target = find_control(dialog, control);
  if (qobject_cast<QComboBox*>(target) == nullptr && qobject_cast<QListWidget*>(target) == nullptr)
    return;
  // An index from n on points into the values half and is brought back to its entry. With the
  // three scan directions, default_index 4 becomes entry 1, "Low to High", stored as "1".
  const int default_entry = default_index >= table.n ? default_index - table.n : default_index;
  char stored[kSettingTextCapacity];
  // Filled with the default's value first, so that without a section the search below still has a
  // text to match.
  std::snprintf(stored, sizeof stored, "%s", table.value(default_entry));
  if (section != nullptr)
    read_string_setting(current_ini(), section, key, stored, table.value(default_entry));
  // Stays at the default when the stored value matches no entry of the table.
  int entry = default_entry;
  for (int i = 0; i < table.n; ++i)
    if (std::string_view(stored) == table.value(i)) {
      entry = i;
      break;
    }
  select_name(target, QString::fromLatin1(table.name(entry)));
}

// The entry is found by its display name and not by its position in the control, so the control
// may list its entries in another order than the table.
int write_choice_to_ini(QWidget* dialog, const char* section, const char* key, int control,
                        ChoiceTable table) {
  QString name;
  if (!selected_name(find_control(dialog, control), &name)) return -1;
  for (int i = 0; i < table.n; ++i)
    if (name == QLatin1String(table.name(i))) {
      write_string_setting(current_ini(), section, key, table.value(i));
      return i;
    }
  return -1;
}

// Names are appended to what the control already holds, so a second call on the same control would
// list them twice.
int add_choice_names(QWidget* dialog, int control, ChoiceTable table) {
  QWidget* target = find_control(dialog, control);
  if (auto* combo = qobject_cast<QComboBox*>(target)) {
    for (int i = 0; i < table.n; ++i) combo->addItem(QString::fromLatin1(table.name(i)));
  } else if (auto* list = qobject_cast<QListWidget*>(target)) {
    for (int i = 0; i < table.n; ++i) list->addItem(QString::fromLatin1(table.name(i)));
  } else {
    return 0;
  }
  return table.n;
}

bool read_double_from_control(QWidget* dialog, int control, double* value) {
  *value = 0;
  QWidget* target = find_control(dialog, control);
  if (target == nullptr) return false;
  const std::string text = control_text(target);
  // strtod leaves end at the start of the text when it finds no number. Text after a number is
  // ignored: "12.5 min" gives 12.5.
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  *value = parsed;
  return true;
}

// The format must take exactly one double; the result is cut to 63 characters.
void write_double_to_control(QWidget* dialog, int control, double value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  if (QWidget* target = find_control(dialog, control)) set_control_text(target, text);
}
