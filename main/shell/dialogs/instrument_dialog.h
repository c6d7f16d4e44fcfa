// The dialog "Set Default Instrument" (INSTRUMENT1): a data-file format and its scan direction,
// instrument type and ion count, kept as the format's instrument definition.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// Parameter 0: the program asks on its own, and OK also makes the choice the current
// instrument; 1: opened from the settings dialog's Instr. page.
class InstrumentDialog : public QDialog {
 public:
  InstrumentDialog(QWidget* parent, const char* ini_file, int parameter);

  // Shows or hides the Details group; the dialog's right margin then equals its left one.
  void show_details(bool show);

 protected:
  void accept() override;

 private:
  void format_changed();
  int selected_format() const;  // the DataFileType of the selected list entry, -1 without one

  const char* ini_file_;
  int parameter_;
  QListWidget* formats_ = nullptr;
  QGroupBox* details_ = nullptr;
  QComboBox* scan_direction_ = nullptr;
  QComboBox* instrument_type_ = nullptr;
  QLineEdit* ions_ = nullptr;
  QPushButton* show_button_ = nullptr;
  QPushButton* hide_button_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// "Ion Trap" shows the ion count and sets the scan direction to "None", disabled; any other type
// hides the ion count and, coming from "Ion Trap", restores the scan direction of `format` (a
// DataFileType, -1 for none) as the INI defines it. The
// ion-trap state is shared by every page that shows these controls.
void update_instrument_type_controls(QWidget* page, const char* ini_file, int format);
