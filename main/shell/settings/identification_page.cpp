// The "Identif." page: the type of analysis, the match factor and the retention-index or
// retention-time penalties, whose groups share one place.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/field_checks.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

// Builds the page for how compounds are identified and carries its values between the INI and the
// controls. The constructor creates the controls, loads them from the main section, and then
// connects signals and field checks, because loading looks the controls up by id. One table of
// keys drives both loading and saving. The chosen analysis type decides which of two stacked
// penalty groups is in front and whether it can be edited. Both groups exist all the time, so the
// values of the one behind are loaded and saved too.
constexpr int kAnalysisTypeCombo = 1107;
// The list with this id is hidden; its current row holds CURRENT_RI_NUMBER between load and save.
constexpr int kRiNumberList = 1467;
constexpr int kRetentionTimeType = 6;  // "Use Retention Time"
constexpr int kPenaltyFrame[] = {1039, 1041, 1043};

// The position is the stored number: row 0 is "Nonpolar" and row 2 "DB-1", so reordering the names
// would change what existing INI files mean.
const char* const kRiColumns[] = {"Nonpolar", "Polar",   "DB-1",     "SE-54",  "DB-35", "OV-17",
                                  "Rtx-1301", "OV-1701", "Carbowax", "USER-1", "USER-2"};

// Each row ties an INI key to a control id, with its kind and default. A control named here must
// exist before load runs.
const PageKey kKeys[] = {
    {"MINMF", 1121, KeyKind::Int, 60},
    {"MULTIDEN", 1267, KeyKind::Int, 0},
    {"SHOWSTD", 1268, KeyKind::Int, 0},
    {"ONLYREVERSE", 1271, KeyKind::Int, 0},
    {"CLASSIDEN", 1344, KeyKind::Int, 0},
    {"RILEVEL", 1371, KeyKind::Choice, 0, "", &kPenaltyLevelChoices},
    {"RIMINABS", 1351, KeyKind::Int, 20},
    {"RIMINPCT", 1352, KeyKind::Int, 0},
    {"RIMAX", 1355, KeyKind::Int, 20},
    {"RINOLIB", 1357, KeyKind::Int, 10},
    {"RTLEVEL", 1373, KeyKind::Choice, 0, "", &kPenaltyLevelChoices},
    {"RTWINDOW", 1354, KeyKind::Text, 0, "0.2"},
    {"RTMAX", 1359, KeyKind::Int, 20},
    {"RTNOLIB", 1361, KeyKind::Int, 10},
};

class IdentificationPage : public SettingsPage {
 public:
  explicit IdentificationPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("ANALYSIS1"));
    add_label(this, "Type of analysis:", {10, 10, 120, 20});
    analysis_type_ = add_combo(this, kAnalysisTypeCombo, {130, 10, 270, 22});
    add_choice_names(this, kAnalysisTypeCombo, kAnalysisTypeChoices);
    auto* columns = add_list(this, kRiNumberList, {0, 0, 10, 10});
    for (const char* column : kRiColumns) columns->addItem(QString::fromLatin1(column));
    columns->hide();
    add_label(this, "Minimum match factor", {10, 42, 150, 20});
    add_edit(this, 1121, {170, 42, 50, 20});
    add_check(this, 1267, "Multiple identifications per compound", {10, 68, 300, 20});
    add_check(this, 1268, "Show standards", {10, 90, 300, 20});
    add_check(this, 1271, "Only reverse search", {10, 112, 300, 20});
    add_check(this, 1344, "Class identifications", {10, 134, 300, 20});

    add_group(this, "Match factor penalties", {10, 160, 400, 130}, 1039);
    add_label(this, "Level:", {20, 184, 80, 20}, 1041);
    add_label(this, "Maximum penalty", {20, 236, 120, 20}, 1043);
    groups_ = new QStackedWidget(this);
    // Positions inside the groups count from this corner: the maximum penalty field at y 58 lands
    // at 178 + 58 = 236, level with its label.
    groups_->setGeometry(150, 178, 255, 108);
    // Each group is made without a parent; addWidget makes it a child of the stack, and so a
    // descendant of the page, before load needs its controls.
    groups_->addWidget(ri_group());
    groups_->addWidget(rt_group());

    AnalysisContext& master = engine_context();
    const char* ini = current_ini();
    read_int_setting(ini, kMainSection, "ANALMODE", &master.analysis_type, 0);
    read_int_setting(ini, kMainSection, "USERT", &master.settings.rt_mode, 0);
    load(kMainSection);
    // Connected after load, so the call that follows is what sets up the groups for the loaded
    // type.
    connect(analysis_type_, &QComboBox::currentIndexChanged, this, [this] { switch_groups(); });
    switch_groups();
    // The class box is hidden, but its CLASSIDEN row still loads and saves it, so the stored value
    // survives a save.
    show_controls(this, std::array{1344}, false, false);
    for (int id : {1121, 1351, 1352, 1355, 1357, 1354, 1359, 1361})
      install_decimal_filter(find_control_as<QLineEdit>(this, id));
    watch_field(find_control_as<QLineEdit>(this, 1121), &guard_, [this] {
      return check_int_field(this, 1121, 0, 99, engine_context().settings.min_match_factor,
                             "Error in Minimum Match Factor") != 0;
    });
    watch_field(find_control_as<QLineEdit>(this, 1351), &guard_, [this] {
      return check_int_field(this, 1351, 1, 2147483646, engine_context().settings.ri_min_abs,
                             "Error in RI window") != 0;
    });
  }

  void load(const char* section) override {
    // The analysis type comes from the main section whatever section is asked for; the values
    // below follow the argument.
    select_choice_from_ini(this, kMainSection, "ANALMODE", kAnalysisTypeCombo, kAnalysisTypeChoices,
                           0);
    auto* columns = find_control_as<QListWidget>(this, kRiNumberList);
    const int row =
        read_int_to_control(this, current_ini(), section, "CURRENT_RI_NUMBER", kRiNumberList, 0);
    // A stored number outside the eleven rows clears the selection: 10 selects "USER-2", while 11
    // gives -1.
    columns->setCurrentRow(row >= 0 && row < columns->count() ? row : -1);
    load_page_keys(this, section, kKeys);
  }

  void save(const char* section) override {
    write_choice_to_ini(this, section, "ANALMODE", kAnalysisTypeCombo, kAnalysisTypeChoices);
    write_int_setting(current_ini(), section, "CURRENT_RI_NUMBER",
                      find_control_as<QListWidget>(this, kRiNumberList)->currentRow());
    save_page_keys(this, section, kKeys);
  }

 private:
  // The first line of fields reads as a sum: 20 and 5 at an RI of 1000 spell 20 + 5 x 0.01 x 1000
  // = 70.
  QWidget* ri_group() {
    auto* group = ri_ = new QWidget;
    add_label(group, "RI window:", {0, 6, 70, 20}, 1031);
    add_edit(group, 1351, {72, 6, 50, 20});
    add_label(group, "+", {126, 6, 10, 20}, 1025);
    add_edit(group, 1352, {138, 6, 40, 20});
    add_label(group, "x  0.01 RI", {182, 6, 70, 20}, 1027);
    add_combo(group, 1371, {0, 32, 120, 22});
    add_choice_names(group, 1371, kPenaltyLevelChoices);
    add_edit(group, 1355, {0, 58, 50, 20});
    add_label(group, "No RI in library", {60, 84, 120, 20}, 1035);
    add_edit(group, 1357, {0, 84, 50, 20});
    return group;
  }
  // The level, penalty and library fields sit at the same coordinates as in the retention-index
  // group, so the labels outside the stack fit both.
  QWidget* rt_group() {
    auto* group = rt_ = new QWidget;
    add_label(group, "RT window:", {0, 6, 70, 20}, 1029);
    add_edit(group, 1354, {72, 6, 50, 20});
    add_label(group, "min", {126, 6, 30, 20}, 1023);
    add_combo(group, 1373, {0, 32, 120, 22});
    add_choice_names(group, 1373, kPenaltyLevelChoices);
    add_edit(group, 1359, {0, 58, 50, 20});
    add_label(group, "No RT in library", {60, 84, 120, 20}, 1037);
    add_edit(group, 1361, {0, 84, 50, 20});
    return group;
  }

  // "Use Retention Time" shows the retention-time group; every other type the retention-index
  // group, which "Simple" shows disabled.
  void switch_groups() {
    // The row is taken as the type, so the combo must keep the order of its choices. Row 0 shows
    // the index group disabled, row 3 shows it enabled, and row 6 brings the time group forward.
    const int type = analysis_type_->currentIndex();
    show_controls(this, kPenaltyFrame, true, true);
    const bool times = type == kRetentionTimeType;
    groups_->setCurrentWidget(times ? rt_ : ri_);
    ri_->setEnabled(!times && type != 0);
    rt_->setEnabled(times);
    // Must come after show_controls, which has just enabled the frame; row 0 disables it again
    // here.
    enable_controls(this, kPenaltyFrame, times || type != 0);
  }

  QComboBox* analysis_type_ = nullptr;
  QStackedWidget* groups_ = nullptr;
  QWidget* ri_ = nullptr;  // the retention-index group's controls
  QWidget* rt_ = nullptr;  // the retention-time group's controls
  bool guard_ = false;
};

}  // namespace

SettingsPage* make_identification_page(QWidget* dialog) {
  return new IdentificationPage(dialog);
}
