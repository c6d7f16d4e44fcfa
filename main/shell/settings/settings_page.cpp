// The pages of the "Analysis Settings" dialog: their key tables and their controls.
#include "main/shell/settings/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/support/ini_access.h"

namespace {

// Fills and saves the controls of a settings page from a table of PageKey rows, and creates those
// controls. load_page_keys and save_page_keys walk the same rows and choose the transfer by each
// row's kind. The add_ functions create a control with its parent and pass it to placed, which
// gives it the id that loading and saving later find it by. Real numbers are shown with 0 to 4
// decimals; a count outside that range is brought to the nearer end, so 7 gives "%.4f".
const char* decimals_format(int decimals) {
  static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f"};
  return kFormats[decimals < 0 ? 0 : decimals > 4 ? 4 : decimals];
}

template <typename T>
T* placed(T* control, int id, QRect where) {
  control->setGeometry(where);
  // Id 0 means the control gets no id, which suits labels and groups that no code needs to look
  // up.
  if (id != 0) set_control_id(control, id);
  return control;
}

}  // namespace

// A null section fills the controls with the defaults from the rows.
void load_page_keys(QWidget* page, const char* section, std::span<const PageKey> keys) {
  const char* ini = current_ini();
  for (const PageKey& k : keys) {
    switch (k.kind) {
      case KeyKind::Int:
        read_int_to_control(page, ini, section, k.key, k.control, k.default_int);
        break;
      case KeyKind::Text:
      // A Real is shown just as its text stands in the INI, though it is saved as a number;
      // RealFormat is formatted on loading as well.
      case KeyKind::Real:
        read_text_to_control(page, ini, section, k.key, k.control, k.default_text);
        break;
      case KeyKind::Choice:
        // For a choice, default_int is an index into the table, and k.table must be set because it
        // is dereferenced here and when saving.
        select_choice_from_ini(page, section, k.key, k.control, *k.table, k.default_int);
        break;
      case KeyKind::RealFormat: {
        // Starts at the default, which is what is shown without a section. With two decimals, 0.5
        // appears as "0.50".
        double value = k.default_real;
        if (section != nullptr) read_double_setting(ini, section, k.key, &value, k.default_real);
        write_double_to_control(page, k.control, value, decimals_format(k.decimals));
        break;
      }
    }
  }
}

void save_page_keys(QWidget* page, const char* section, std::span<const PageKey> keys) {
  const char* ini = current_ini();
  for (const PageKey& k : keys) {
    switch (k.kind) {
      case KeyKind::Int:
        write_int_from_control(page, ini, section, k.key, k.control);
        break;
      case KeyKind::Text:
        write_text_from_control(page, ini, section, k.key, k.control);
        break;
      case KeyKind::Choice:
        write_choice_to_ini(page, section, k.key, k.control, *k.table);
        break;
      case KeyKind::Real:
      case KeyKind::RealFormat: {
        // A text that holds no number is saved as 0, not skipped.
        double value = 0;
        read_double_from_control(page, k.control, &value);
        write_double_setting_prec(ini, section, k.key, value, k.decimals);
        break;
      }
    }
  }
}

QLabel* add_label(QWidget* parent, const char* text, QRect where, int id) {
  return placed(new QLabel(QString::fromLatin1(text), parent), id, where);
}

QLineEdit* add_edit(QWidget* parent, int id, QRect where) {
  return placed(new QLineEdit(parent), id, where);
}

QCheckBox* add_check(QWidget* parent, int id, const char* text, QRect where) {
  return placed(new QCheckBox(QString::fromLatin1(text), parent), id, where);
}

QComboBox* add_combo(QWidget* parent, int id, QRect where) {
  return placed(new QComboBox(parent), id, where);
}

QGroupBox* add_group(QWidget* parent, const char* title, QRect where, int id) {
  return placed(new QGroupBox(QString::fromLatin1(title), parent), id, where);
}

QPushButton* add_button(QWidget* parent, int id, const char* text, QRect where) {
  return placed(new QPushButton(QString::fromLatin1(text), parent), id, where);
}

QListWidget* add_list(QWidget* parent, int id, QRect where) {
  return placed(new QListWidget(parent), id, where);
}

// Enabling and showing are set separately, so a control can be visible but disabled. Ids the page
// does not have are skipped.
void show_controls(QWidget* page, std::span<const int> ids, bool enable, bool show) {
  for (int id : ids)
    if (QWidget* control = find_control(page, id)) {
      control->setEnabled(enable);
      control->setVisible(show);
    }
}

// Leaves visibility alone, unlike show_controls.
void enable_controls(QWidget* page, std::span<const int> ids, bool enable) {
  for (int id : ids)
    if (QWidget* control = find_control(page, id)) control->setEnabled(enable);
}
