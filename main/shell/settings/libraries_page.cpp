// The "Libr." page: the target library, the two standards libraries and the RI calibration data,
// each picked by its own file dialog and kept in a page copy until the dialog is saved.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/cid/cid_record.h"
#include "main/shell/files/cid_offer.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/file_selection.h"
#include "main/shell/files/path_parts.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Lets the user pick four library files and keeps the picks apart from the engine until they are
// saved. The list row is the shared index: it selects an entry's name, dialog type, engine field
// and page copy. A change of row refreshes the path field and the buttons, Select New replaces
// that row's copy, and save moves the four copies into the engine context before writing the INI
// from there. The calibration row alone offers the two check boxes. Two settable hooks supply what
// the View button opens.
constexpr int kLibraryList = 1347;
constexpr int kEntryName = 1348;
constexpr int kPathField = 1122;
constexpr int kDataFolder = 1008;
constexpr int kLocalCalibration = 1009;
constexpr int kSelectNew = 1124;
constexpr int kView = 1125;
// Must match the position of "RI Calibration Data" in kEntries, counted from 0.
constexpr int kCalibrationEntry = 3;
constexpr int kCheckBoxes[] = {kDataFolder, kLocalCalibration};

// The field is a pointer to a member array, so applying it to a context gives that context's own
// path buffer. The dialog type is passed to the file dialog and is also the code that select_code
// matches.
struct LibraryEntry {
  const char* name;
  char (AnalysisContext::*field)[kContextPathLength];
  int dialog_type;
};
// The order is that of the list rows and of copies_. The loops and copies_ are fixed at four, so a
// fifth row needs those changed as well.
const LibraryEntry kEntries[] = {
    {"Target Compounds Library", &AnalysisContext::lib_path, 1},
    {"Internal Standards Library", &AnalysisContext::intern_ri_path, 80},
    {"Calibration/Standards Library", &AnalysisContext::extern_ri_path, 81},
    {"RI Calibration Data", &AnalysisContext::calib_lib_path, 79},
};

// The local calibration file: "LOCAL.CAL" in the folder of the master results file.
std::string local_calibration_path() {
  // A results path that leaves no folder gives the bare name "LOCAL.CAL".
  std::string folder = engine_context().results_path;
  cut_to_folder(folder);
  return folder.empty() ? "LOCAL.CAL" : platform::join_path(folder, "LOCAL.CAL");
}

class LibrariesPage : public SettingsPage {
 public:
  explicit LibrariesPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("LIBRARIES1"));
    add_label(this, "MS libraries/RI data:", {10, 8, 200, 20});
    list_ = add_list(this, kLibraryList, {10, 30, 400, 80});
    add_label(this, "", {10, 120, 400, 20}, kEntryName);
    auto* path = add_edit(this, kPathField, {10, 142, 400, 20});
    path->setReadOnly(true);
    add_button(this, kSelectNew, "Select New...", {10, 172, 120, 26});
    add_button(this, kView, "View", {140, 172, 80, 26});
    add_check(this, kDataFolder, "Select in the data folder", {10, 210, 300, 20});
    add_check(this, kLocalCalibration, "Use Local Calibration Library", {10, 234, 300, 20});

    // The copies come first because show_entry reads them. Row 0 is selected before the row signal
    // is connected, so show_entry is called by hand further down.
    take_page_copies();
    for (const LibraryEntry& entry : kEntries) list_->addItem(QString::fromLatin1(entry.name));
    list_->setCurrentRow(0);
    const char* ini = current_ini();
    read_int_to_control(this, ini, kMainSection, "GOTODATAFOLDER", kDataFolder, 0);
    read_int_to_control(this, ini, kMainSection, "LOCALCALLIB", kLocalCalibration, 0);
    show_controls(this, kCheckBoxes, false, false);
    show_entry();
    connect(list_, &QListWidget::currentRowChanged, this, [this] { show_entry(); });
    connect(check(kLocalCalibration), &QCheckBox::clicked, this, [this] {
      // The path field and Select New serve whichever row is current, so the switch acts on them
      // only while the calibration row is selected.
      if (list_->currentRow() == kCalibrationEntry) local_switched();
    });
    connect(find_control_as<QPushButton>(this, kSelectNew), &QPushButton::clicked, this,
            [this] { select_new(); });
    connect(find_control_as<QPushButton>(this, kView), &QPushButton::clicked, this,
            [this] { view_entry(); });
  }

  // Without a section the library paths are reread from the INI; with one the page keeps what
  // it shows (it loaded itself when it was made).
  void load(const char* section) override {
    if (section != nullptr) return;
    AnalysisContext& master = engine_context();
    const char* ini = master.ini_file;
    read_string_setting(ini, kMainSection, "CALIBLIB", master.calib_lib_path, "dazido.cal");
    read_string_setting(ini, kMainSection, "EXTERNRI", master.extern_ri_path, "dazido.csl");
    read_string_setting(ini, kMainSection, "INTERNRI", master.intern_ri_path, "dazido.isl");
    read_string_setting(ini, kMainSection, "LIB", master.lib_path, "dazido.msl");
    // The type is derived from the path just read; left alone, it would still describe the former
    // library.
    master.library_type = library_type_from_extension(master.lib_path);
    // Refreshed before show_entry, which displays the copies. Picks that were not saved are
    // dropped here.
    take_page_copies();
    show_entry();
  }

  // The page copies become the master's paths and are written with the check boxes.
  void save(const char* section) override {
    AnalysisContext& master = engine_context();
    // All four paths go to the engine first, because the writes below take them from there and not
    // from the copies.
    for (int i = 0; i < 4; ++i) set_context_path(master.*kEntries[i].field, copies_[i].c_str());
    const char* ini = current_ini();
    write_string_setting(ini, section, "LIB", master.lib_path);
    write_string_setting(ini, section, "CALIBLIB", master.calib_lib_path);
    write_string_setting(ini, section, "EXTERNRI", master.extern_ri_path);
    write_string_setting(ini, section, "INTERNRI", master.intern_ri_path);
    write_int_from_control(this, ini, section, "GOTODATAFOLDER", kDataFolder);
    write_int_from_control(this, ini, section, "LOCALCALLIB", kLocalCalibration);
  }

  // Code 81 selects row 2, and the change of row then refreshes the page through its signal. A
  // code that matches no entry leaves the selection alone.
  void select_code(int code) {
    for (int i = 0; i < 4; ++i)
      if (kEntries[i].dialog_type == code) list_->setCurrentRow(i);
  }

 private:
  QCheckBox* check(int id) { return find_control_as<QCheckBox>(this, id); }

  void take_page_copies() {
    const AnalysisContext& master = engine_context();
    for (int i = 0; i < 4; ++i) copies_[i] = master.*kEntries[i].field;
  }

  void show_entry() {
    const int entry = list_->currentRow();
    // Without a selection the row is -1, which must not be used as an index.
    if (entry < 0) return;
    find_control_as<QLabel>(this, kEntryName)->setText(QString::fromLatin1(kEntries[entry].name));
    find_control_as<QLineEdit>(this, kPathField)->setText(QString::fromLatin1(copies_[entry]));
    if (entry == kCalibrationEntry) {
      // Enables both boxes first; local_switched then has the last word and disables the folder
      // box and Select New in local mode.
      show_controls(this, kCheckBoxes, true, true);
      local_switched();
    } else {
      show_controls(this, kCheckBoxes, false, false);
      // Needed after the calibration row, where local mode may have left the button disabled.
      find_control(this, kSelectNew)->setEnabled(true);
    }
    // The button is enabled only if a view has been set for this kind of entry, which is looked up
    // again whenever an entry is shown.
    find_control(this, kView)->setEnabled(static_cast<bool>(view_of(entry)));
  }

  // What View opens for the entry: the Calibration Data dialog or the Library View.
  static const CalibrationDataView& view_of(int entry) {
    // Returned by reference, so a view that is set after the page was made is found at the next
    // call.
    return entry == kCalibrationEntry ? calibration_data_view() : library_file_view();
  }

  // The calibration file the field shows: the page copy, or the local file of the results folder.
  void view_entry() {
    const int entry = list_->currentRow();
    if (entry < 0 || !view_of(entry)) return;
    // Passes the text of the path field, so what opens is the path on display, including that of
    // the local file.
    view_of(entry)(window(),
                   find_control_as<QLineEdit>(this, kPathField)->text().toLatin1().toStdString());
  }

  // A local calibration library is the results folder's own: no choice of folder or file.
  void local_switched() {
    // Only controls change here. The page copy is left alone, so saving in local mode still stores
    // the picked calibration path, and LOCALCALLIB records the mode.
    const bool local = check(kLocalCalibration)->isChecked();
    find_control(this, kDataFolder)->setEnabled(!local);
    find_control(this, kSelectNew)->setEnabled(!local);
    find_control_as<QLineEdit>(this, kPathField)
        ->setText(QString::fromLatin1(local ? local_calibration_path().c_str()
                                            : engine_context().calib_lib_path));
  }

  void select_new() {
    const int entry = list_->currentRow();
    if (entry < 0) return;
    std::string path = copies_[entry];
    if (entry == kCalibrationEntry && check(kDataFolder)->isChecked()) {
      std::string name = check(kLocalCalibration)->isChecked() ? "LOCAL.CAL" : path;
      // Both kinds of separator count: "C:\lib\a.cal" is cut to "a.cal" and then joined to the
      // results folder. A name without a separator stays whole.
      const std::size_t cut = name.find_last_of("/\\");
      if (cut != std::string::npos) name.erase(0, cut + 1);
      std::string folder = engine_context().results_path;
      cut_to_folder(folder);
      path = folder.empty() ? name : platform::join_path(folder, name);
    }
    // A result of 0 leaves before the copy and the field are touched, so the earlier pick stays.
    // An accepted path changes the page copy; the engine gets it on save.
    if (select_file_dialog(window(), kEntries[entry].name, kEntries[entry].dialog_type,
                           &engine_context(), &path, nullptr) == 0)
      return;
    copies_[entry] = path;
    find_control_as<QLineEdit>(this, kPathField)->setText(QString::fromLatin1(path));
    // A target library without a readable CID file is offered one.
    std::string cid;
    // The offer is made only for row 0, when a CID path can be formed for the library and no
    // regular file is found there.
    if (entry == 0 && cid_path_for_library(path, cid) && !platform::regular_file_exists(cid))
      offer_cid_file(window(), path, cid);
  }

  QListWidget* list_ = nullptr;
  std::array<std::string, 4> copies_;
};

}  // namespace

// The static is created at the first call, so it can be set even while other globals are still
// being initialised. Callers set the view through the returned reference.
CalibrationDataView& calibration_data_view() {
  static CalibrationDataView view;
  return view;
}

// A separate static of the same type, so setting one view leaves the other as it is.
CalibrationDataView& library_file_view() {
  static CalibrationDataView view;
  return view;
}

SettingsPage* make_libraries_page(QWidget* dialog) {
  return new LibrariesPage(dialog);
}

// LibrariesPage is local to this file, so callers reach select_code through here. A null pointer
// or another kind of page is ignored.
void select_library_of_code(SettingsPage* libraries_page, int code) {
  if (auto* page = dynamic_cast<LibrariesPage*>(libraries_page)) page->select_code(code);
}
