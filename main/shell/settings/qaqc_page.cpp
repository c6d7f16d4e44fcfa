// The "QA/QC" page: solvent tailing and column bleed with their m/z, and the mass-defect offset
// that only the settings dialog's hidden button reveals.
#include <QCheckBox>
#include <QLineEdit>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/field_checks.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

// Switches solvent tailing and column bleed on or off, with an m/z for each, and keeps the values
// in the INI. Each check box opens or closes its own m/z field, both after loading and on a click.
// The engine context is not used here; the field checks take the stored value from the INI
// instead.
constexpr int kSolventTailing = 1418;
constexpr int kTailingMz = 1420;
constexpr int kColumnBleed = 1423;
constexpr int kBleedMz = 1430;
constexpr int kMassDefect[] = {1045, 1047};  // the group and its field

const PageKey kKeys[] = {
    {"USESTAIL", kSolventTailing, KeyKind::Int, 1},
    {"USECOLUMNBLEED", kColumnBleed, KeyKind::Int, 1},
    {"STAILMZ", kTailingMz, KeyKind::Int, 84},
    {"BLEEDMZ", kBleedMz, KeyKind::Int, 207},
    {"MASSDEFECTOFFSET", 1047, KeyKind::RealFormat, 0, "", nullptr, 3, 0.351},
};

int stored(const char* key, int default_value) {
  // Read again on each call, so a check that runs later gets the value stored at that time.
  int value = default_value;
  return read_int_setting(current_ini(), kMainSection, key, &value, default_value);
}

class QaQcPage : public SettingsPage {
 public:
  explicit QaQcPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("QAQCSET"));
    // In Qt the ampersand marks the shortcut letter, here Alt+S.
    add_check(this, kSolventTailing, " &Solvent tailing:", {10, 14, 160, 20});
    add_edit(this, kTailingMz, {180, 14, 60, 20});
    add_label(this, "m/z", {246, 14, 40, 20});
    add_check(this, kColumnBleed, " &Column bleed:", {10, 44, 160, 20});
    add_edit(this, kBleedMz, {180, 44, 60, 20});
    add_label(this, "m/z", {246, 44, 40, 20});
    add_group(this, "Mass  Defect", {10, 84, 260, 56}, 1045);
    add_edit(this, 1047, {30, 108, 80, 20});
    load(kMainSection);
    for (int id : {kTailingMz, kBleedMz, 1047})
      install_decimal_filter(find_control_as<QLineEdit>(this, id));
    // The group is hidden but not left out: its MASSDEFECTOFFSET row is still loaded and saved, so
    // the value is kept.
    show_controls(this, kMassDefect, false, false);
    connect(check(kSolventTailing), &QCheckBox::clicked, this, [this] { enable_fields(); });
    connect(check(kColumnBleed), &QCheckBox::clicked, this, [this] { enable_fields(); });
    // The default of 84 repeats the one in kKeys, as 207 does for column bleed below, so each pair
    // has to be changed together.
    watch_field(find_control_as<QLineEdit>(this, kTailingMz), &guard_, [this] {
      return check_int_field(this, kTailingMz, 1, 9999, stored("STAILMZ", 84),
                             "Error in Solvent Tailing") != 0;
    });
    watch_field(find_control_as<QLineEdit>(this, kBleedMz), &guard_, [this] {
      return check_int_field(this, kBleedMz, 1, 9999, stored("BLEEDMZ", 207),
                             "Error in Column Bleed") != 0;
    });
  }

  void load(const char* section) override {
    load_page_keys(this, section, kKeys);
    // Loading a box does not send clicked, so the m/z fields must be brought into step here;
    // otherwise they would keep their former state.
    enable_fields();
  }
  void save(const char* section) override { save_page_keys(this, section, kKeys); }

 private:
  QCheckBox* check(int id) { return find_control_as<QCheckBox>(this, id); }
  void enable_fields() {
    find_control(this, kTailingMz)->setEnabled(check(kSolventTailing)->isChecked());
    find_control(this, kBleedMz)->setEnabled(check(kColumnBleed)->isChecked());
  }

  bool guard_ = false;
};

}  // namespace

SettingsPage* make_qaqc_page(QWidget* dialog) {
  return new QaQcPage(dialog);
}
