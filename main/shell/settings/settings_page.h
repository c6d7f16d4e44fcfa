// A page of the "Analysis Settings" dialog: a form that loads its keys from a section of the
// current INI (or shows its defaults without one) and saves them, by a table of its keys.
#pragma once

#include <QString>
#include <QWidget>
#include <span>

#include "main/shell/settings/settings_binding.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// How a key moves between the INI and its control.
enum class KeyKind {
  Int,         // a line edit's integer or a check box's state
  Text,        // the text as it stands
  Choice,      // a combo box or list through its choice table
  Real,        // shown as stored, written with `decimals`
  RealFormat,  // shown and written with `decimals`
};

struct PageKey {
  const char* key;
  int control;
  KeyKind kind;
  int default_int = 0;            // Int; Choice: the default index of the table
  const char* default_text = "";  // Text, Real
  const ChoiceTable* table = nullptr;
  int decimals = 3;         // Real, RealFormat
  double default_real = 0;  // RealFormat
};

// Fills the page's keys from the section (null: their defaults) and writes them back.
void load_page_keys(QWidget* page, const char* section, std::span<const PageKey> keys);
void save_page_keys(QWidget* page, const char* section, std::span<const PageKey> keys);

class SettingsPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Shows the section's values, or the page's defaults without a section.
  virtual void load(const char* section) = 0;
  virtual void save(const char* section) = 0;
};

// Controls of the pages, each carrying its id (0: none) at its place.
QLabel* add_label(QWidget* parent, const char* text, QRect where, int id = 0);
QLineEdit* add_edit(QWidget* parent, int id, QRect where);
QCheckBox* add_check(QWidget* parent, int id, const char* text, QRect where);
QComboBox* add_combo(QWidget* parent, int id, QRect where);
QGroupBox* add_group(QWidget* parent, const char* title, QRect where, int id = 0);
QPushButton* add_button(QWidget* parent, int id, const char* text, QRect where);
QListWidget* add_list(QWidget* parent, int id, QRect where);

// Shows and enables (or hides and disables) the controls of the ids.
void show_controls(QWidget* page, std::span<const int> ids, bool enable, bool show);
// Enables or disables the controls of the ids.
void enable_controls(QWidget* page, std::span<const int> ids, bool enable);

// The pages' size, which the settings dialog's tab control fits.
constexpr int kPageWidth = 480;
constexpr int kPageHeight = 300;
