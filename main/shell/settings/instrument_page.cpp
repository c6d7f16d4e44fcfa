// The "Instr." page: the m/z range with its automatic boxes and the scan-set switch, the
// threshold, and the instrument: data-file format, scan direction, instrument type and ion count.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <span>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/instrument_dialog.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/field_checks.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

// Edits the m/z range, the threshold and the instrument, and marks when a change calls for new
// preprocessing. The constructor first writes the engine's instrument values to the INI and then
// loads the controls from there, so the page opens with what the engine holds. Changes to the high
// end of the range, the scan-set switch or the scan direction set preprocessing_needed in the
// engine settings. Edited fields reach the INI through save, whereas the default instrument button
// changes the engine and the INI at once.
constexpr int kLowMz = 1118;
constexpr int kHighMz = 1119;
constexpr int kThreshold = 1044;
constexpr int kScanDirection = 1036;
constexpr int kInstrumentType = 1470;
constexpr int kIons = 1472;
constexpr int kFormat = 1152;
constexpr int kLowAuto = 1405;
constexpr int kHighAuto = 1406;
constexpr int kUseScanSets = 1053;
constexpr int kSetDefaultInstrument = 1478;
constexpr int kDefaultFormat = 2;  // NetCDF Files
constexpr int kHighestMz = 2000;   // the highest m/z the field takes

// In the order the page writes them.
const PageKey kKeys[] = {
    {"MXMASS", kHighMz, KeyKind::Int, 400},
    {"LOMASS", kLowMz, KeyKind::Int, 40},
    {"SCANDIR", kScanDirection, KeyKind::Choice, 2, "", &kScanDirectionChoices},
    {"INSTYPE", kInstrumentType, KeyKind::Choice, 0, "", &kInstrumentTypeChoices},
    {"NIONS", kIons, KeyKind::Text, 0, "50000"},
    {"THRESHOLD", kThreshold, KeyKind::Choice, 0, "", &kThresholdChoices},
    {"INFILE", kFormat, KeyKind::Choice, 0, "", &kDataFileFormatChoices},
    {"LOWMZAUTO", kLowAuto, KeyKind::Int, 1},
    {"HIGHMZAUTO", kHighAuto, KeyKind::Int, 1},
    {"DONOTUSEAUTORANGE", kUseScanSets, KeyKind::Int, 0},
};
// Rows 2 to 4 of kKeys: SCANDIR, INSTYPE and NIONS. The span counts positions, so a row inserted
// before them would shift it to the wrong keys.
const std::span<const PageKey> kInstrumentKeys = std::span(kKeys).subspan(2, 3);
// Row 6, INFILE, also found by position.
const std::span<const PageKey> kFormatKey = std::span(kKeys).subspan(6, 1);
// The default instrument a page without a section shows.
const PageKey kDefaultInstrumentKeys[] = {
    {"DEFSCANDIR", kScanDirection, KeyKind::Choice, 2, "", &kScanDirectionChoices},
    {"DEFINSTYPE", kInstrumentType, KeyKind::Choice, 0, "", &kInstrumentTypeChoices},
    {"DEFNIONS", kIons, KeyKind::Text, 0, "50000"},
    {"DEFINFILE", kFormat, KeyKind::Choice, 2, "", &kDataFileFormatChoices},
};

// Returns the live engine settings by reference, so a change made through it takes effect without
// a save.
AnalysisSettings& master_settings() {
  return engine_context().settings;
}

class InstrumentPage : public SettingsPage {
 public:
  explicit InstrumentPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("INSTRUMENT"));
    add_label(this, "Low m/z:", {10, 12, 70, 20});
    add_edit(this, kLowMz, {80, 12, 60, 20});
    add_check(this, kLowAuto, "Auto", {150, 12, 60, 20});
    add_label(this, "High m/z:", {10, 38, 70, 20});
    add_edit(this, kHighMz, {80, 38, 60, 20});
    add_check(this, kHighAuto, "Auto", {150, 38, 60, 20});
    add_check(this, kUseScanSets, "Use scan sets", {230, 12, 180, 20});
    add_label(this, "Threshold:", {230, 38, 80, 20});
    add_combo(this, kThreshold, {310, 38, 100, 22});
    add_label(this, "Data file format:", {10, 78, 120, 20});
    format_ = add_combo(this, kFormat, {140, 78, 270, 22});
    add_label(this, "Scan direction:", {10, 108, 120, 20});
    direction_ = add_combo(this, kScanDirection, {140, 108, 150, 22});
    add_label(this, "Instrument type:", {10, 138, 120, 20});
    type_ = add_combo(this, kInstrumentType, {140, 138, 150, 22});
    add_label(this, "Ions:", {10, 168, 120, 20}, 1471);
    add_edit(this, kIons, {140, 168, 100, 20});
    add_button(this, kSetDefaultInstrument, "Set Default Instrument...", {10, 210, 200, 26});

    AnalysisSettings& master = master_settings();
    const char* ini = current_ini();
    // These writes must precede load, which reads the same keys; otherwise the page would show
    // older INI values in place of the engine's.
    write_int_setting(ini, kMainSection, "SCANDIR", master.scan_direction);
    write_int_setting(ini, kMainSection, "INSTYPE", master.instrument_type);
    write_int_setting(ini, kMainSection, "NIONS", master.ion_count);
    add_choice_names(this, kScanDirection, kScanDirectionChoices);
    add_choice_names(this, kInstrumentType, kInstrumentTypeChoices);
    add_choice_names(this, kFormat, kDataFileFormatChoices);
    // Sorting by name breaks the link between row and data file type, which is why selected_format
    // looks the type up by its text. The other combos are left in the order of their choices.
    format_->model()->sort(0);
    add_choice_names(this, kThreshold, kThresholdChoices);
    load(kMainSection);
    for (int id : {kHighMz, kLowMz, kIons}) install_decimal_filter(edit(id));

    // Qt sends clicked for user actions and not for setChecked, so load does not pass through
    // these handlers and updates the fields itself.
    connect(check(kLowAuto), &QCheckBox::clicked, this,
            [this] { edit(kLowMz)->setEnabled(!check(kLowAuto)->isChecked()); });
    connect(check(kHighAuto), &QCheckBox::clicked, this, [this] {
      edit(kHighMz)->setEnabled(!check(kHighAuto)->isChecked());
      master_settings().preprocessing_needed = 1;
    });
    connect(check(kUseScanSets), &QCheckBox::clicked, this, [this] {
      enable_mz_range_controls();
      master_settings().preprocessing_needed = 1;
    });
    // Like clicked, activated is sent for the user's choice only, so loading a direction does not
    // mark preprocessing as needed.
    connect(direction_, &QComboBox::activated, this,
            [] { master_settings().preprocessing_needed = 1; });
    connect(type_, &QComboBox::activated, this,
            [this] { update_instrument_type_controls(this, current_ini(), selected_format()); });
    connect(format_, &QComboBox::activated, this, [this] { format_changed(); });
    connect(find_control_as<QPushButton>(this, kSetDefaultInstrument), &QPushButton::clicked, this,
            [this] { set_default_instrument(); });
    // The upper limit follows the other field each time the check runs: with 400 in High m/z, Low
    // m/z may be 1 to 399.
    watch_field(edit(kLowMz), &guard_, [this] {
      return check_int_field(this, kLowMz, 1, number_in(kHighMz) - 1, master_settings().low_mz,
                             "Error in Low m/z") != 0;
    });
    // The range starts at the Low m/z now shown: with 40 there, 39 and 2001 are both outside. A
    // refused value returns before preprocessing is marked as needed.
    watch_field(edit(kHighMz), &guard_, [this] {
      if (check_int_field(this, kHighMz, number_in(kLowMz), kHighestMz, master_settings().max_mz,
                          "Error in High m/z") == 0)
        return false;
      // A changed high end of the m/z range changes what preprocessing keeps.
      if (number_in(kHighMz) != master_settings().max_mz)
        master_settings().preprocessing_needed = 1;
      return true;
    });
  }

  void load(const char* section) override {
    load_page_keys(this, section, kKeys);
    // Loaded second, so that the default format, direction, type and ion count replace what the
    // first call put in those controls.
    if (section == nullptr) load_page_keys(this, kMainSection, kDefaultInstrumentKeys);
    // This and the next call read the format and the boxes, so they have to follow the loading.
    update_instrument_type_controls(this, current_ini(), selected_format());
    enable_mz_range_controls();
  }

  void save(const char* section) override { save_page_keys(this, section, kKeys); }

 private:
  QLineEdit* edit(int id) { return find_control_as<QLineEdit>(this, id); }
  QCheckBox* check(int id) { return find_control_as<QCheckBox>(this, id); }
  // Works on the text now in the field, which may be an edit that has not been saved yet.
  int number_in(int id) { return integer_of_text(edit(id)->text().toLatin1().constData(), 0); }

  // The DataFileType of the selected format; -1 without a selection.
  int selected_format() const {
    if (format_->currentIndex() < 0) return -1;
    return choice_entry_of_name(kDataFileFormatChoices,
                                format_->currentText().toLatin1().constData());
  }

  // With scan sets the m/z range is theirs; without, each end is typed unless it is automatic.
  void enable_mz_range_controls() {
    // With scan sets off, low automatic and high not, only the high field can be typed in, while
    // both Auto boxes stay open. With scan sets on, all four are disabled.
    const bool scan_sets = check(kUseScanSets)->isChecked();
    check(kLowAuto)->setEnabled(!scan_sets);
    check(kHighAuto)->setEnabled(!scan_sets);
    edit(kLowMz)->setEnabled(!scan_sets && !check(kLowAuto)->isChecked());
    edit(kHighMz)->setEnabled(!scan_sets && !check(kHighAuto)->isChecked());
  }

  // A new format brings its own instrument type. Setting the row in code does not send activated,
  // so the controls that depend on the type are updated by hand. Without a selected format nothing
  // changes.
  void format_changed() {
    const int format = selected_format();
    if (format < 0) return;
    type_->setCurrentIndex(instrument_type_for_format(current_ini(), format));
    update_instrument_type_controls(this, current_ini(), format);
  }

  // The default instrument chosen in its dialog becomes the current one when the chosen format
  // has a definition.
  void set_default_instrument() {
    const char* ini = current_ini();
    InstrumentDialog dialog(window()->parentWidget(), ini, 1);
    dialog.exec();
    int format = kDefaultFormat;
    // The choice is read back from the INI and not from the dialog object, with format 2 as the
    // default.
    read_int_setting(ini, kMainSection, "DEFINFILE", &format, kDefaultFormat);
    InstrumentDefinition definition;
    // Leaving here keeps the engine, the current instrument keys and the controls as they were.
    if (get_instrument_definition(ini, kMainSection, format, &definition) != 1) return;
    AnalysisContext& master = engine_context();
    // From here the engine and the INI are changed directly, without waiting for the page to be
    // saved.
    master.data_file_type = format;
    master.settings.scan_direction = definition.scan_direction;
    master.settings.instrument_type = definition.instrument_type;
    master.settings.ion_count = static_cast<std::int32_t>(definition.ion_count);
    write_int_setting(ini, kMainSection, "INFILE", format);
    write_int_setting(ini, kMainSection, "SCANDIR", definition.scan_direction);
    write_int_setting(ini, kMainSection, "INSTYPE", definition.instrument_type);
    // Writes the converted 32-bit count, so that the INI and the engine hold the same number.
    write_int_setting(ini, kMainSection, "NIONS", master.settings.ion_count);
    // Only the instrument and format rows are reloaded, so an m/z range or threshold that was
    // edited but not saved stays on the page.
    load_page_keys(this, kMainSection, kInstrumentKeys);
    load_page_keys(this, kMainSection, kFormatKey);
    // Runs last because it starts from the format just loaded and sets the type that goes with it.
    format_changed();
  }

  QComboBox* format_ = nullptr;
  QComboBox* direction_ = nullptr;
  QComboBox* type_ = nullptr;
  bool guard_ = false;
};

}  // namespace

SettingsPage* make_instrument_page(QWidget* dialog) {
  return new InstrumentPage(dialog);
}
