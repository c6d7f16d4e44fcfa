// The "Filter" page: the limits, weights and exclusions of the component filters.
#include <QCheckBox>
#include <QLineEdit>

#include "jobs/dialogs/control_ids.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/field_checks.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

// Builds the component filter page, a grid with a limit, a weight and an exclusion box for each of
// five criteria, and a weight limit below it. One table ties the settings keys to control ids and
// serves both load and save. The constructor lays out the grid, loads the main section and then
// attaches the input filters, the click handlers and the checks for zero. The Enable Filters box
// switches the whole grid on and off.
constexpr int kEnableFilters = 1034;
constexpr int kWeightsOn = 1057;
constexpr const char* kCaption = "Filter Setting: Error in the value";
// What Enable Filters switches: the limits, weights and exclusion boxes of the five rows, the
// weight limit and its On box. The Enable Filters box itself is left out, or it could not be
// ticked again.
constexpr int kFilterControls[] = {1055, 1424, 1428, 1427, 1422, 1425, 1431, 1429, 1433,
                                   1057, 1430, 1432, 1035, 1036, 1037, 1040, 1039};
constexpr int kWeightFields[] = {1422, 1425, 1431, 1429, 1432, 1433};
// Every edit field except 1055, which holds a whole number and gets the digits filter instead.
constexpr int kRealFields[] = {1422, 1424, 1425, 1428, 1431, 1430, 1432, 1427, 1429, 1433};

// The two similar names belong to different rows: TOTALSIGNAL2_EX is the limit labelled "Min.
// Abundance", TOTALSIGNAL_EX the one labelled "Min. Signal Strength".
const PageKey kKeys[] = {
    {"MINMODELPEAKS_EX", 1055, KeyKind::Int, 5},
    {"WEIGHTMODELPEAKS_EX", 1422, KeyKind::Real, 0, "1.0", nullptr, 3},
    {"KILLMODELPEAKS_EX", 1035, KeyKind::Int, 0},
    {"SN_EX", 1424, KeyKind::Real, 0, "50.000", nullptr, 3},
    {"WEIGHTSN_EX", 1425, KeyKind::Real, 0, "1.0", nullptr, 3},
    {"KILLSN_EX", 1036, KeyKind::Int, 0},
    {"FRACTIONSIGNAL_EX", 1428, KeyKind::Real, 0, "0.8000", nullptr, 4},
    {"WEIGHTFRACTIONSIGNAL_EX", 1431, KeyKind::Real, 0, "1.0", nullptr, 3},
    {"KILLFRACTIONSIGNAL_EX", 1037, KeyKind::Int, 0},
    {"TOTALSIGNAL2_EX", 1430, KeyKind::Real, 0, "1.0000", nullptr, 4},
    {"WEIGHTTOTALSIGNAL2_EX", 1432, KeyKind::Real, 0, "1.0", nullptr, 3},
    {"KILLTOTALSIGNAL2_EX", 1039, KeyKind::Int, 0},
    {"TOTALSIGNAL_EX", 1427, KeyKind::Real, 0, "20000.000", nullptr, 4},
    {"WEIGHTTOTALSIGNAL_EX", 1429, KeyKind::Real, 0, "0.0", nullptr, 3},
    {"KILLTOTALSIGNAL_EX", 1040, KeyKind::Int, 0},
    {"THRESHOLD_EX", 1433, KeyKind::Real, 0, "4.000", nullptr, 3},
    {"WEIGHT_ONOFF_EX", kWeightsOn, KeyKind::Int, 1},
    {"ENABLEFILTERS_EX", kEnableFilters, KeyKind::Int, 0},
};

// The fields refused when they hold 0, with the text each gets back: the limits' defaults, so
// that a restored field passes its next check.
struct NonzeroField {
  int field;
  const char* restore;
};
// Only the five limits are listed. The weights and the weight limit may be 0.
constexpr NonzeroField kNonzeroFields[] = {
    {1055, "2"}, {1424, "20"}, {1428, "0.1"}, {1427, "20000.000"}, {1430, "1.0000"}};

class FilterPage : public SettingsPage {
 public:
  explicit FilterPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("EXPERT"));
    enable_ = add_check(this, kEnableFilters, "Enable Filters", {10, 8, 150, 20});
    add_label(this, "Limit", {170, 8, 70, 20});
    add_label(this, "Weight", {250, 8, 70, 20});
    add_label(this, "Exclude", {330, 8, 70, 20});
    // One line of the grid: its label and the control ids of its three columns. The ids must match
    // those in kKeys, or a value would have no control to go to.
    struct Row {
      const char* label;
      int limit, weight, kill;
    };
    const Row rows[] = {{"Min. Model Peaks", 1055, 1422, 1035},
                        {"Min. S/N ", 1424, 1425, 1036},
                        {"Min. Certain Peaks", 1428, 1431, 1037},
                        {"Min. Abundance", 1430, 1432, 1039},
                        {"Min. Signal Strength", 1427, 1429, 1040}};
    // The five rows stand at 34, 62, 90, 118 and 146. The loop leaves `top` at 174, so the weight
    // limit comes at 182, and a further row would push it down by itself.
    int top = 34;
    for (const Row& row : rows) {
      add_label(this, row.label, {10, top, 150, 20});
      add_edit(this, row.limit, {170, top, 70, 20});
      add_edit(this, row.weight, {250, top, 70, 20});
      add_check(this, row.kill, "", {350, top, 20, 20});
      top += 28;
    }
    add_label(this, "Weight Limit", {10, top + 8, 150, 20});
    add_edit(this, 1433, {250, top + 8, 70, 20});
    add_check(this, kWeightsOn, "On", {330, top + 8, 60, 20});
    // Needs all the controls above, since the table reaches them by id.
    load(kMainSection);
    install_digits_blank_filter(find_control_as<QLineEdit>(this, 1055));
    for (int id : kRealFields) install_decimal_filter(find_control_as<QLineEdit>(this, id));
    // The On box is never seen, but it must exist because WEIGHT_ONOFF_EX is loaded into it and
    // saved from it.
    find_control(this, kWeightsOn)->hide();
    find_control(this, kWeightsOn)->setEnabled(false);
    // Comes before enable_filters, which has the last word: with the filters off, the weight
    // fields end up disabled too.
    enable_controls(this, kWeightFields, true);
    enable_filters();
    // The handler reacts to the user's clicks only. The state that was just loaded is applied by
    // the direct call above.
    connect(enable_, &QCheckBox::clicked, this, [this] { enable_filters(); });
    connect(find_control_as<QCheckBox>(this, kWeightsOn), &QCheckBox::clicked, this,
            [this] { enable_controls(this, kWeightFields, true); });
    // A limit left at "0.000" is refused with a warning and gets its text from the table, "0.1" in
    // the case of 1428. Each lambda holds its own copy of the table row.
    for (const NonzeroField& check : kNonzeroFields)
      watch_field(find_control_as<QLineEdit>(this, check.field), &guard_, [this, check] {
        return check_nonzero_field(this, check.field, check.restore, kCaption) != 0;
      });
  }

  void load(const char* section) override { load_page_keys(this, section, kKeys); }
  void save(const char* section) override { save_page_keys(this, section, kKeys); }

 private:
  // Reads the check box each time and keeps no state of its own, so it can be called whenever the
  // box may have changed.
  void enable_filters() { enable_controls(this, kFilterControls, enable_->isChecked()); }

  QCheckBox* enable_ = nullptr;
  // Shared by the five watched fields: while the warning for one is open, another that loses the
  // focus is not checked.
  bool guard_ = false;
};

}  // namespace

SettingsPage* make_filter_page(QWidget* dialog) {
  return new FilterPage(dialog);
}
