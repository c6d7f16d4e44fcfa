// The dialog "Set Default Instrument".
#include "main/shell/dialogs/instrument_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/settings/settings_page.h"

namespace {

// Lets the user pick a data file format and the instrument details that go with it, and keeps them
// in the INI. Choosing a format loads its stored scan direction and instrument type into the
// controls, and accept writes the controls back both as general defaults and as the definition of
// that format. The parameter decides whether a format is preselected and whether the settings
// without the DEF prefix are written too. The update function for the ion trap controls finds them
// by id, so it works on any page that has them.
constexpr int kDefaultFormat = 2;  // NetCDF Files, a DataFileType
constexpr int kFormatList = 1152;
constexpr int kScanDirectionCombo = 1036;
constexpr int kInstrumentTypeCombo = 1470;
constexpr int kIonsLabel = 1471;
constexpr int kIonsField = 1472;
constexpr int kDetailsGroup = 1473;
constexpr int kShowDetails = 1474;
constexpr int kHideDetails = 1475;
constexpr int kMargin = 10;
constexpr int kButtonWidth = 110;
constexpr int kListWidth = 2 * kButtonWidth + kMargin;  // OK and the details button fit under it
constexpr int kDetailsWidth = 200;
constexpr int kHeight = 190;

// Remembers that the last update found an ion trap. There is one flag for the whole program,
// shared by every page that calls the update function.
bool& ion_trap_state() {
  static bool state = false;
  return state;
}

int scan_entry_of_value(int value) {
  if (value == 1) return kScanEntryLowToHigh;
  if (value == -1) return kScanEntryHighToLow;
  return kScanEntryNone;
}

}  // namespace

void update_instrument_type_controls(QWidget* page, const char* ini_file, int format) {
  auto* type = find_control_as<QComboBox>(page, kInstrumentTypeCombo);
  auto* direction = find_control_as<QComboBox>(page, kScanDirectionCombo);
  QWidget* ions = find_control(page, kIonsField);
  QWidget* ions_label = find_control(page, kIonsLabel);
  // The two ions controls may be missing, but without both combos or without a chosen type nothing
  // is changed.
  if (type == nullptr || direction == nullptr || type->currentIndex() < 0) return;
  const bool ion_trap = type->currentIndex() == kInstrumentIonTrap;
  for (QWidget* control : {ions, ions_label}) {
    if (control == nullptr) continue;
    control->setVisible(ion_trap);
    control->setEnabled(ion_trap);
  }
  // An ion trap has its number of ions to set and no scan direction, so the combo is disabled and
  // set to its "none" entry.
  direction->setEnabled(!ion_trap);
  if (ion_trap) {
    ion_trap_state() = true;
    direction->setCurrentIndex(kScanEntryNone);
  } else if (ion_trap_state()) {
    // The stored direction comes back only on the step from ion trap to another type. Without the
    // flag, each later update would overwrite a direction the user has just chosen. A negative
    // format clears the flag but leaves the direction alone.
    ion_trap_state() = false;
    if (format >= 0) direction->setCurrentIndex(scan_direction_for_format(ini_file, format));
  }
}

InstrumentDialog::InstrumentDialog(QWidget* parent, const char* ini_file, int parameter)
    : QDialog(parent), ini_file_(ini_file), parameter_(parameter) {
  setObjectName(QStringLiteral("INSTRUMENT1"));
  setWindowTitle(QStringLiteral("Set Default Instrument"));
  formats_ = new QListWidget(this);
  formats_->setGeometry(kMargin, kMargin, kListWidth, kHeight - 2 * kMargin);
  set_control_id(formats_, kFormatList);
  for (int type = 0; type < kDataFileTypeCount; ++type) {
    auto* item = new QListWidgetItem(QString::fromLatin1(data_file_type_name(type)));
    // Sorting by name below separates rows from type numbers, so each item carries its type, and
    // the row must not be used in its place.
    item->setData(Qt::UserRole, type);
    formats_->addItem(item);
  }
  formats_->sortItems();

  const int left = 2 * kMargin + kListWidth;
  details_ = new QGroupBox(QStringLiteral("Details"), this);
  details_->setGeometry(left, kMargin, kDetailsWidth, 130);
  set_control_id(details_, kDetailsGroup);
  add_label(details_, "Scan direction:", {10, 20, 180, 18});
  scan_direction_ = add_combo(details_, kScanDirectionCombo, {10, 38, 180, 22});
  add_choice_names(details_, kScanDirectionCombo, kScanDirectionChoices);
  add_label(details_, "Instrument type:", {10, 62, 180, 18});
  instrument_type_ = add_combo(details_, kInstrumentTypeCombo, {10, 80, 180, 22});
  add_choice_names(details_, kInstrumentTypeCombo, kInstrumentTypeChoices);
  add_label(details_, "Ions:", {10, 104, 40, 20}, kIonsLabel);
  ions_ = add_edit(details_, kIonsField, {54, 104, 136, 20});
  install_decimal_filter(ions_);

  show_button_ = new QPushButton(QStringLiteral("Details &>>"), this);
  set_control_id(show_button_, kShowDetails);
  hide_button_ = new QPushButton(QStringLiteral("&<< Hide Details"), this);
  set_control_id(hide_button_, kHideDetails);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  set_control_id(ok_, 1);
  ok_->setDefault(true);
  for (QPushButton* button : {show_button_, hide_button_, ok_})
    button->setFixedSize(kButtonWidth, 24);

  char text[kSettingTextCapacity];
  int value = 0;
  // These three reads fill the controls with the general defaults; an absent DEFSCANDIR counts as
  // -1, the entry for high to low.
  read_int_setting(ini_file_, kMainSection, "DEFSCANDIR", &value, -1);
  scan_direction_->setCurrentIndex(scan_entry_of_value(value));
  read_int_setting(ini_file_, kMainSection, "DEFINSTYPE", &value, 0);
  // Keeps a number from the INI within 0 to 3: a stored 7 selects entry 3.
  instrument_type_->setCurrentIndex(std::clamp(value, 0, 3));
  read_string_setting(ini_file_, kMainSection, "DEFNIONS", text, "50000");
  ions_->setText(QString::fromLatin1(text));
  // No format is chosen yet, so -1 is passed and the direction just read stays, unless the type is
  // an ion trap.
  update_instrument_type_controls(this, ini_file_, -1);
  show_details(false);

  if (parameter_ == 0) {
    // With parameter 0 the user has to pick a format first; format_changed then enables OK.
    ok_->setEnabled(false);
  } else {
    int format = kDefaultFormat;
    read_int_setting(ini_file_, kMainSection, "DEFINFILE", &format, kDefaultFormat);
    // The types are searched because the list is sorted. A stored number that matches no type
    // leaves the list without a selection, and the general defaults stay in the controls.
    for (int row = 0; row < formats_->count(); ++row)
      if (formats_->item(row)->data(Qt::UserRole).toInt() == format) formats_->setCurrentRow(row);
    if (format >= 0 && format < kDataFileTypeCount) {
      scan_direction_->setCurrentIndex(scan_direction_for_format(ini_file_, format));
      instrument_type_->setCurrentIndex(instrument_type_for_format(ini_file_, format));
      update_instrument_type_controls(this, ini_file_, format);
    }
  }
  // The signals are connected only now, so that filling the controls above does not run
  // format_changed, which writes to the INI.
  connect(formats_, &QListWidget::currentRowChanged, this, [this] { format_changed(); });
  connect(instrument_type_, &QComboBox::currentIndexChanged, this,
          [this] { update_instrument_type_controls(this, ini_file_, selected_format()); });
  // The update must follow show_details, which enables the group as a whole; it then hides or
  // shows the ions controls to suit the type.
  connect(show_button_, &QPushButton::clicked, this, [this] {
    show_details(true);
    update_instrument_type_controls(this, ini_file_, selected_format());
  });
  connect(hide_button_, &QPushButton::clicked, this, [this] { show_details(false); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

int InstrumentDialog::selected_format() const {
  const QListWidgetItem* item = formats_->currentItem();
  return item == nullptr ? -1 : item->data(Qt::UserRole).toInt();
}

void InstrumentDialog::format_changed() {
  const int format = selected_format();
  ok_->setEnabled(format >= 0);
  if (format < 0) return;
  // Stored as soon as a row is selected, so the choice remains even when the dialog is closed
  // without OK.
  write_int_setting(ini_file_, kMainSection, "DEFINFILE", format);
  // The direction is set before the type, because an ion trap type must have the last word and
  // reset it to "none".
  scan_direction_->setCurrentIndex(scan_direction_for_format(ini_file_, format));
  instrument_type_->setCurrentIndex(instrument_type_for_format(ini_file_, format));
  // Needed although the combo's signal calls the same function: the signal is not sent when the
  // new format has the same type as the old one.
  update_instrument_type_controls(this, ini_file_, format);
}

void InstrumentDialog::show_details(bool show) {
  details_->setVisible(show);
  details_->setEnabled(show);
  hide_button_->setVisible(show);
  hide_button_->setEnabled(show);
  show_button_->setVisible(!show);
  show_button_->setEnabled(!show);
  // The right edge of a QRect is its last pixel, hence the 1 added. With details it is 450, which
  // makes the dialog 460 wide and puts the details button at 340. Without them it is 240, the
  // width is 250 and the button stands at 130, just beside OK.
  const int right = show ? details_->geometry().right() + 1 : formats_->geometry().right() + 1;
  const int width = right + kMargin;
  const int buttons_top = kHeight;
  ok_->move(kMargin, buttons_top);
  (show ? hide_button_ : show_button_)->move(width - kMargin - kButtonWidth, buttons_top);
  setFixedSize(width, buttons_top + 24 + kMargin);
}

void InstrumentDialog::accept() {
  const int format = selected_format();
  // Without a format the dialog stays open and nothing is written.
  if (format < 0) return;
  const int direction = scan_direction_value(scan_direction_->currentIndex());
  const int type = instrument_type_->currentIndex();
  const std::string ions = ions_->text().toStdString();
  // Parameter 0 also makes the choice the present setting; otherwise only the defaults change.
  if (parameter_ == 0) {
    write_int_setting(ini_file_, kMainSection, "INFILE", format);
    write_int_setting(ini_file_, kMainSection, "SCANDIR", direction);
    write_int_setting(ini_file_, kMainSection, "INSTYPE", type);
    write_string_setting(ini_file_, kMainSection, "NIONS", ions.c_str());
  }
  write_int_setting(ini_file_, kMainSection, "DEFSCANDIR", direction);
  write_int_setting(ini_file_, kMainSection, "DEFINSTYPE", type);
  write_string_setting(ini_file_, kMainSection, "DEFNIONS", ions.c_str());
  write_int_setting(ini_file_, kMainSection, "DEFINFILE", format);
  char key[32];
  // The number is padded to three digits, so format 2 is kept under DEFINSTRMNT002.
  std::snprintf(key, sizeof key, "DEFINSTRMNT%03d", format);
  // The three values share one line, parted by blanks, such as "1 0 50000". An empty ions field is
  // replaced here so that the third value is not missing.
  const std::string definition = std::to_string(direction) + " " + std::to_string(type) + " " +
                                 (ions.empty() ? std::string("50000") : ions);
  write_string_setting(ini_file_, kMainSection, key, definition.c_str());
  QDialog::accept();
}
