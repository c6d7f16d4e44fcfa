// The "Analysis Settings" dialog.
#include "main/shell/settings/settings_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/shell/files/file_selection.h"
#include "main/shell/services/help.h"
#include "main/shell/services/tab_host.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/settings/settings_staleness.h"
#include "main/shell/startup/startup.h"

namespace {

// Builds the settings dialog with its seven pages and moves their contents to the INI file and the
// master context. The constructor registers a factory for each page, creates the tabs and picks
// the page to open. Save writes the pages, reloads the settings from the INI and closes; Save As
// writes them to another file and stays open. Save and Cancel both leave through close_host, which
// remembers the shown page before the tabs are destroyed.
constexpr int kTabControl = 1071;
constexpr int kSaveButton = 1;
constexpr int kCancelButton = 2;
constexpr int kSaveAsButton = 4;
constexpr int kDefaultButton = 1114;
constexpr int kHelpButton = 32;
constexpr int kMassDefectButton = 1049;
constexpr int kQaQcPageIndex = 4;
// Holds page indexes, each once; a page left out would not be saved. If two pages write the same
// key, the one later in this order decides its value.
constexpr int kSaveOrder[] = {2, 0, 1, 3, 4, 5, 6};
// Indexed by page, so it has to keep the order of kPages.
constexpr int kPageHelp[kSettingsPageCount] = {1051, 1052, 1053, 1054, 1055, 1344, 1346};
constexpr int kMassDefectControls[] = {1045, 1047};

struct PageForm {
  const char* label;
  const char* template_name;
  SettingsPage* (*make)(QWidget* dialog);
};
// The position in this table is the page's index. kLibrariesPageIndex, kQaQcPageIndex, kSaveOrder
// and kPageHelp all depend on it, so moving a row means changing them too.
constexpr PageForm kPages[kSettingsPageCount] = {
    {"Identif.", "ANALYSIS1", make_identification_page},
    {"Instr.", "INSTRUMENT", make_instrument_page},
    {"Deconv.", "ANALYSIS", make_deconvolution_page},
    {"Libr.", "LIBRARIES1", make_libraries_page},
    {"QA/QC", "QAQCSET", make_qaqc_page},
    {"Scan Sets", "SCANSET", make_scan_sets_page},
    {"Filter", "EXPERT", make_filter_page},
};

void register_pages() {
  for (const PageForm& form : kPages)
    register_form(form.template_name, [make = form.make](QWidget* dialog) {
      SettingsPage* page = make(dialog);
      page->setFixedSize(kPageWidth, kPageHeight);
      return page;
    });
}

// The CID file of a library: its path with ".CID" from the last "." of its name on.
std::string cid_path_of_library(const std::string& library) {
  const std::size_t name = library.find_last_of("/\\");
  const std::size_t dot = library.rfind('.');
  // A dot before the last separator belongs to a folder, not to the file name. "/lib.v2/main"
  // therefore comes back unchanged, while "/libs/main.msl" becomes "/libs/main.CID".
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return library;
  return library.substr(0, dot) + ".CID";
}

}  // namespace

// Returns a reference to a static, so the constructor and close_host can assign through it and the
// page outlasts each dialog, though not the program.
int& last_settings_page() {
  static int page = 0;
  return page;
}

SettingsDialog::SettingsDialog(QWidget* owner, int opening_code) : QDialog(owner) {
  setObjectName(QStringLiteral("T_SETTING"));
  setWindowTitle(QStringLiteral("Analysis Settings"));
  tabs_ = new QTabWidget(this);
  set_control_id(tabs_, kTabControl);
  auto* buttons = new QHBoxLayout;
  const struct {
    int id;
    const char* text;
    void (SettingsDialog::*action)();
  } kButtons[] = {{kSaveButton, "&Save", &SettingsDialog::save},
                  {kSaveAsButton, "Save &As...", &SettingsDialog::save_as},
                  {kCancelButton, "Cancel", &SettingsDialog::reject},
                  {kDefaultButton, "&Default", &SettingsDialog::show_defaults},
                  {kHelpButton, "&Help", &SettingsDialog::show_page_help},
                  {kMassDefectButton, "", &SettingsDialog::reveal_mass_defect}};
  for (const auto& button : kButtons) {
    auto* push = new QPushButton(QString::fromLatin1(button.text), this);
    set_control_id(push, button.id);
    connect(push, &QPushButton::clicked, this, button.action);
    // This button is connected but hidden and kept out of the layout, so the user does not see it;
    // a click() from code still runs its action.
    if (button.id == kMassDefectButton)
      push->hide();
    else
      buttons->addWidget(push);
  }
  find_control_as<QPushButton>(this, kSaveButton)->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);

  // Registration comes before the tabs are added, because add_tab_page is given only the template
  // name of each page.
  register_pages();
  create_tab_host(this, kTabControl, kSettingsPageCount);
  for (const PageForm& form : kPages)
    add_tab_page(this, tabs_, form.template_name, -1, QString::fromLatin1(form.label));
  // Any other opening code goes to the Libr. page and also replaces the remembered page.
  if (opening_code != kOpenLastSettingsPage) last_settings_page() = kLibrariesPageIndex;
  select_tab_page(tabs_, last_settings_page());
  select_library_of_code(page(kLibrariesPageIndex), opening_code);
  adjustSize();
  center_dialog(this);
  // Cleared on opening, so the code stays 0 on Cancel unless other code sets it; Save stores the
  // result of its comparison here.
  engine_context().settings.staleness_code = 0;
}

SettingsPage* SettingsDialog::page(int index) const {
  // The cast relies on each tab holding a page made by a kPages factory. A null page stays null,
  // which save_pages and show_defaults check for.
  return static_cast<SettingsPage*>(get_tab_page(tabs_, index));
}

int SettingsDialog::shown_page() const {
  return get_current_tab_page_index(tabs_);
}

void SettingsDialog::save_pages(const char* section) {
  for (int index : kSaveOrder)
    if (SettingsPage* shown = page(index)) shown->save(section);
}

void SettingsDialog::save() {
  // The pages go to the INI first, since the calls that follow take the settings from there and
  // not from the controls.
  save_pages(kMainSection);
  load_analysis_settings(kMainSection);
  AnalysisContext& master = engine_context();
  // The two calibration types are not written, so SAFEANALMODE keeps the last analysis type that
  // was neither of them.
  if (master.analysis_type != kAnalysisRiCalibration &&
      master.analysis_type != kAnalysisPerformanceCheck)
    write_int_setting(master.ini_file, kMainSection, "SAFEANALMODE", master.analysis_type);
  master.settings.staleness_code = read_analysis_settings(kMainSection, &master);
  // The library type and the CID path are derived from lib_path, so they are set after the
  // settings have been read back.
  master.library_type = library_type_from_extension(master.lib_path);
  shell_state().paths.cid_file = cid_path_of_library(master.lib_path);
  close_host();
  accept();
}

void SettingsDialog::save_as() {
  AnalysisContext& master = engine_context();
  std::string path = master.data_path;
  if (select_file_dialog(this, "Save Settings As", 11, &master, &path, nullptr) == 0) return;
  if (path.size() >= kContextPathLength) return;  // a cut name would write another file
  // The pages write to current_ini(), which is this very field, so pointing it at the chosen file
  // redirects them all. The old path is copied first because set_context_path overwrites it, and
  // it is put back once the pages are saved.
  const std::string current = master.ini_file;
  set_context_path(master.ini_file, path.c_str());
  save_pages(kMainSection);
  set_context_path(master.ini_file, current.c_str());
}

// Escape and the window's close button end here too, as QDialog passes both to reject().
void SettingsDialog::reject() {
  engine_context().settings.preprocessing_needed = 1;
  close_host();
  QDialog::reject();
}

void SettingsDialog::close_host() {
  // Has to be read before the next line destroys the tabs.
  last_settings_page() = shown_page();
  destroy_tab_host(tabs_);
}

// A null section asks the shown page for its defaults. Only the controls change; the INI keeps its
// values until Save.
void SettingsDialog::show_defaults() {
  if (SettingsPage* shown = page(shown_page())) shown->load(nullptr);
}

void SettingsDialog::show_page_help() {
  const int index = shown_page();
  // An index outside the table, such as -1 for no current tab, falls back to the first page's
  // topic.
  const int topic = index >= 0 && index < kSettingsPageCount ? kPageHelp[index] : kPageHelp[0];
  show_help(this, nullptr, kHelpTopic, topic);
}

void SettingsDialog::reveal_mass_defect() {
  if (shown_page() == kQaQcPageIndex)
    show_controls(page(kQaQcPageIndex), kMassDefectControls, true, true);
}

int run_settings_dialog(QWidget* owner, int opening_code) {
  SettingsDialog dialog(owner, opening_code);
  return dialog.exec();
}
