// The Build Job File dialog over the job request.
#include "jobs/dialogs/batch_job_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/data_file_chooser.h"
#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/fields_option_dialog.h"
#include "jobs/dialogs/file_names.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Edits a batch job as rows of a list widget: the row text is the data file path, and a packed
// number under kDatumRole holds the settings index and the analysis code. exec() prepares
// everything in OnInitDialog before the event loop starts. Loading turns the entries read by m_job
// into rows, and saving turns the rows back into entries in list order. Edits to the rows set
// m_bChanged, which KeepChanges consults before another job is opened or the dialog closes. The
// instrument and the job path are written straight into the caller's request, while the report
// switches go to the settings file on "&Run".
constexpr int kDatumRole = Qt::UserRole;
// This is kJobSimpleRadio + 3, the radio of analysis code 3, so it must move along if the radio
// ids are renumbered.
constexpr int kUseCalAndIsRadio = 1008;
constexpr const char* kJobFilters = "Jobs Files (*.job);;All Files (*.*)";
constexpr const char* kIniFilters = "Ini Files (*.ini);;All Files (*.*)";

struct Instrument {
  const char* name;
  int code;
};

// The code, not the position, is what m_nDataType stores. FillInstruments sorts a copy by name, so
// rows can be added here in any order.
constexpr Instrument kInstruments[] = {
    {"Agilent Files", 0},
    {"Bruker Files", 1},
    {"NetCDF Files", 2},
    {"Finnigan ITDS Files", 3},
    {"Finnigan GCQ Files", 4},
    {"Finnigan INCOS Files", 5},
    {"Shimadzu MS Files", 6},
    {"Varian MS Files", 7},
    {"PerkinElmer Files", 8},
    {"Micromass Files", 9},
    {"Agilent MS Engine Files", 10},
    {"MassLynx NT Files", 11},
    {"Xcalibur Raw Files", 12},
    {"INFICON Files", 13},
    {"Varian SMS Files", 14},
    {"Shrader Files", 15},
    {"JEOL/Shrader Files", 16},
    {"Kratos Mach3 File", 17},
    {"Varian XMS Files", 18},
    {"mzXML/mzData", 19},
    {" All GCMS Files", 99},  // the leading blank sorts it first
};

// The index is the analysis code: entry 2 becomes the radio with id 1007, and clicking that radio
// stores code 2 in the selected rows.
constexpr const char* kRadioTexts[kJobRadioCount] = {"Simple", "Use RI calibration data (CAL)",
                                                     "Use internal standards (IS)", "Use CAL + IS",
                                                     "RI calibration/performance"};

std::uint32_t datum_of(const QListWidgetItem* entry) {
  return entry->data(kDatumRole).toUInt();
}

QToolButton* add_arrow_button(QDialog& dialog, int id, Qt::ArrowType arrow, int x, int y) {
  auto* button = new QToolButton(&dialog);
  button->setArrowType(arrow);
  place_control(button, id, x, y, 14, 14);
  return button;
}

}  // namespace

// Creates and connects the controls but loads nothing; the values arrive in OnInitDialog. The job
// is kept by reference and must outlive the dialog. Child widgets belong to their Qt parent and
// need no deletion here.
CDoBatchDlg::CDoBatchDlg(brenix::BatchJobRequest& job, QWidget* parent)
    : QDialog(parent), m_job(job) {
  setObjectName("CDoBatchDlg");
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  apply_template(*this, "Build Job File", 360, 274);
  QLabel* files_label = add_static_text(*this, -1, "&Data files:", QRect(7, 7, 60, 8));
  m_lbDataFiles = new QListWidget(this);
  files_label->setBuddy(m_lbDataFiles);
  m_lbDataFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_lbDataFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  place_control(m_lbDataFiles, kJobDataFilesList, 7, 17, 264, 90);
  m_btnUp = add_arrow_button(*this, kJobUpButton, Qt::UpArrow, 275, 40);
  m_btnDown = add_arrow_button(*this, kJobDownButton, Qt::DownArrow, 275, 58);
  auto* add = add_push_button(*this, kJobAddButton, "&Add...", QRect(7, 111, 50, 14));
  auto* remove = add_push_button(*this, kJobRemoveButton, "Re&move", QRect(61, 111, 50, 14));
  auto* remove_all =
      add_push_button(*this, kJobRemoveAllButton, "Remo&ve All", QRect(115, 111, 50, 14));

  add_group(*this, "Analysis &type", QRect(7, 130, 150, 74));
  m_analysisType = new QButtonGroup(this);
  // Id and position both follow from the code: code 3 gets id 1005 + 3 = 1008 and y = 142 + 36 =
  // 178. SetSelectedCode and SyncAnalysisType rely on the same id rule.
  for (int code = 0; code < kJobRadioCount; ++code)
    add_radio(*this, m_analysisType, kJobSimpleRadio + code, kRadioTexts[code], 13, 142 + 12 * code,
              140, kJobSimpleRadio + code);

  QLabel* instrument_label = add_static_text(*this, -1, "&Instrument:", QRect(165, 130, 60, 8));
  m_cbInstrument = new QComboBox(this);
  instrument_label->setBuddy(m_cbInstrument);
  place_drop_down_list(m_cbInstrument, kJobInstrumentBox, 165, 140, 106);
  m_btnBuildReport = add_check_box(*this, kJobBuildReportBox, "Generate report", 165, 158, 80);
  m_btnOptions = add_push_button(*this, kJobOptionsButton, "Options", QRect(245, 156, 40, 14));
  m_btnOptions->hide();
  m_btnAllHits = add_check_box(*this, kJobAllHitsBox, "Report all &hits", 165, 172, 90);
  add_static_text(*this, kJobFirstHitsLabel, "Include only first", QRect(175, 188, 60, 8));
  m_edHits = add_edit(*this, kJobFirstHitsEdit, QRect(236, 186, 25, 12));
  add_static_text(*this, kJobHitsLabel, "hits", QRect(264, 188, 20, 8));

  add_group(*this, "Analysis settings will be taken from", QRect(7, 208, 346, 60));
  m_lbSettings = new QListWidget(this);
  place_control(m_lbSettings, kJobSettingsList, 13, 219, 276, 28);
  m_editSettings = add_edit(*this, kJobSettingsText, QRect(13, 250, 334, 12), true);
  auto* set = add_push_button(*this, kJobSetButton, "S&et", QRect(297, 218, 50, 14));
  auto* add_ini = add_push_button(*this, kJobAddIniButton, "Add &INI", QRect(297, 234, 50, 14));

  add_group(*this, "Job", QRect(293, 7, 60, 92));
  auto* open =
      add_push_button(*this, kJobCreateOpenButton, "&Create/&Open", QRect(298, 19, 50, 14));
  auto* save_as = add_push_button(*this, kJobSaveAsButton, "&Save As...", QRect(298, 37, 50, 14));
  auto* run = add_push_button(*this, 1, "&Run", QRect(298, 59, 50, 14), true);
  auto* close = add_push_button(*this, 2, "C&lose", QRect(298, 77, 50, 14));

  connect(m_lbDataFiles, &QListWidget::currentRowChanged, this, &CDoBatchDlg::OnSelectionChange);
  // idClicked reports user clicks but not setChecked calls, so SyncAnalysisType can show a row's
  // code without writing it back to the selected rows.
  connect(m_analysisType, &QButtonGroup::idClicked, this,
          [this](int id) { SetSelectedCode(id - kJobSimpleRadio); });
  connect(set, &QPushButton::clicked, this, &CDoBatchDlg::SetSelectedSettings);
  connect(add_ini, &QPushButton::clicked, this, &CDoBatchDlg::ChooseSettingsFile);
  connect(add, &QPushButton::clicked, this, &CDoBatchDlg::AddDataFiles);
  connect(remove, &QPushButton::clicked, this, &CDoBatchDlg::RemoveSelected);
  connect(remove_all, &QPushButton::clicked, this, [this] {
    m_lbDataFiles->clear();
    m_bChanged = 1;
  });
  connect(m_btnUp, &QAbstractButton::clicked, this, [this] { MoveCaret(-1); });
  connect(m_btnDown, &QAbstractButton::clicked, this, [this] { MoveCaret(1); });
  // This signal also fires when code changes the index, which is why FillInstruments blocks it. An
  // empty selection, index -1, is stored as type 0.
  connect(m_cbInstrument, &QComboBox::currentIndexChanged, this, [this](int index) {
    const int code = index < 0 ? -1 : m_cbInstrument->itemData(index).toInt();
    m_job.m_nDataType = code < 0 ? 0 : code;
  });
  // The switch is kept in memory here and reaches the settings file through WriteReportSwitches.
  connect(m_btnBuildReport, &QCheckBox::clicked, this, [this](bool checked) {
    m_bBuildReport = checked ? 1 : 0;
    m_btnOptions->setEnabled(checked);
  });
  connect(m_btnAllHits, &QCheckBox::clicked, this, [this](bool checked) {
    m_bReportAllHits = checked ? 1 : 0;
    EnableHitControls();
  });
  // textChanged also fires for setText, so filling the edit in OnInitDialog passes through here
  // too. Text that yields no number makes the count 0.
  connect(m_edHits, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_nHits = platform::profile_int_of_text(latin1(text)).value_or(0);
  });
  connect(m_btnOptions, &QPushButton::clicked, this, [] { choose_report_columns(); });
  connect(open, &QPushButton::clicked, this, &CDoBatchDlg::CreateOrOpenJob);
  connect(save_as, &QPushButton::clicked, this, [this] { SaveJobAs(); });
  connect(run, &QPushButton::clicked, this, &CDoBatchDlg::accept);
  connect(close, &QPushButton::clicked, this, &CDoBatchDlg::reject);
}

// Initialises before the base class shows the dialog, so loading the job and any error message
// about it come before the window appears. Callers must have filled the job request by then.
int CDoBatchDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

// The order matters: the switches are read before the boxes that show them are set, and the
// settings list is reset before LoadJob fills it from the job.
void CDoBatchDlg::OnInitDialog() {
  ReadReportSwitches();
  m_bChanged = 0;
  // A remembered job file that no longer exists is dropped, so the dialog starts with an undefined
  // job instead of a load error.
  if (!platform::file_exists(m_job.m_strJobFile)) m_job.m_strJobFile.clear();
  m_btnBuildReport->setChecked(m_bBuildReport != 0);
  m_btnAllHits->setChecked(m_bReportAllHits != 0);
  m_edHits->setText(QString::number(m_nHits));
  EnableHitControls();
  // A first value for the add dialog's start folder; the folder of the job file replaces it below
  // when there is a job.
  m_strDataDir = m_job.m_strModuleDir;
  center_dialog(this);
  ResetSettingsList();
  if (!m_job.m_strJobFile.empty()) LoadJob(m_job.m_strJobFile);
  OnSelectionChange();
  if (!m_job.m_strJobFile.empty()) m_strDataDir = m_job.DirOfPath(m_job.m_strJobFile);
  UpdateTitle();
  // Must come after OnSelectionChange, which checks "Simple" when there is no current row. With an
  // empty list this makes CAL + IS the type that newly added files receive.
  if (m_lbDataFiles->count() == 0) m_analysisType->button(kUseCalAndIsRadio)->setChecked(true);
  m_btnOptions->setEnabled(m_bBuildReport != 0);
  FillInstruments();
}

// The job's own INI file wins; the application profile serves when none is set. Reading and
// writing the switches both go through here, so they use the same file as long as m_strIniFile
// stays the same.
std::string CDoBatchDlg::settings_file() const {
  return m_job.m_strIniFile.empty() ? job_application().profile() : m_job.m_strIniFile;
}

// Missing keys give no report, all hits reported and a hit count of 1. The two switches are
// reduced to 0 or 1, and WriteReportSwitches relies on that when it compares with 1.
void CDoBatchDlg::ReadReportSwitches() {
  const std::string file = settings_file();
  const char* section = brenix::kApplicationSection;
  m_bBuildReport = platform::profile_read_int(file, section, "BuildReport", 0) != 0 ? 1 : 0;
  m_bReportAllHits = platform::profile_read_int(file, section, "ReportAllHits", 1) != 0 ? 1 : 0;
  // The key must stay spelled exactly as in WriteReportSwitches, or a stored count would no longer
  // be found.
  m_nHits = platform::profile_read_int(file, section, "HitsReort", 1);
}

// Called from accept, so closing the dialog without "&Run" leaves the stored switches as they
// were.
void CDoBatchDlg::WriteReportSwitches() const {
  const std::string file = settings_file();
  const char* section = brenix::kApplicationSection;
  platform::profile_write_string(file, section, "BuildReport", m_bBuildReport != 0 ? "1" : "0");
  platform::profile_write_string(file, section, "ReportAllHits", m_bReportAllHits == 1 ? "1" : "0");
  platform::profile_write_string(file, section, "HitsReort", platform::format_c("%d", m_nHits));
}

// The count edit and its two labels matter only while "Report all &hits" is clear. The state is
// taken from the box itself, so set the box before calling this.
void CDoBatchDlg::EnableHitControls() {
  for (int id : {kJobFirstHitsEdit, kJobFirstHitsLabel, kJobHitsLabel})
    find_control(this, id)->setEnabled(!m_btnAllHits->isChecked());
}

void CDoBatchDlg::FillInstruments() {
  std::vector<Instrument> sorted(std::begin(kInstruments), std::end(kInstruments));
  std::stable_sort(sorted.begin(), sorted.end(), [](const Instrument& a, const Instrument& b) {
    return platform::lower_ascii(a.name) < platform::lower_ascii(b.name);
  });
  // Without the blocker, adding the first item to the empty box would select it and the connected
  // handler would store its code. The sorted list begins with " All GCMS Files", so the job's type
  // would turn into 99.
  const QSignalBlocker quiet(m_cbInstrument);
  m_cbInstrument->clear();
  for (const Instrument& instrument : sorted)
    m_cbInstrument->addItem(job_text(instrument.name), instrument.code);
  // Stays -1 when no row has the job's type: the box then shows nothing and m_nDataType is left
  // alone.
  int shown = -1;
  for (const Instrument& instrument : kInstruments) {
    if (instrument.code != m_job.m_nDataType) continue;
    // The position in kInstruments says nothing about the sorted box, so the row is looked up
    // again by its text.
    shown = std::max(0, m_cbInstrument->findText(job_text(instrument.name)));
    break;
  }
  m_cbInstrument->setCurrentIndex(shown);
}

// Replaces the rows with the entries of a job file. It does not touch m_strJobFile or the title;
// callers update those once it has returned 0.
int CDoBatchDlg::LoadJob(const std::string& path) {
  std::vector<brenix::JobEntry> read;
  // The entries are read into a local list first, so a failed read leaves the file rows and
  // m_bChanged untouched. The settings list is redrawn on both paths to match what m_job holds
  // after the attempt.
  if (m_job.ReadJob(path, read) != 0) {
    FillSettingsList();
    platform::user_interface().show_message(this, job_application().title(),
                                            brenix::job_string(brenix::kCannotOpenJob),
                                            platform::MessageIcon::Error);
    return -1;
  }
  FillSettingsList();
  m_lbDataFiles->clear();
  for (const brenix::JobEntry& entry : read) {
    // Passing the list widget to the constructor appends the item and gives the widget ownership,
    // so the rows keep the order of the job file.
    auto* item = new QListWidgetItem(job_text(entry.path), m_lbDataFiles);
    item->setData(kDatumRole, entry.datum);
  }
  if (m_lbDataFiles->count() > 0) {
    // Making the last row current also runs OnSelectionChange through the connected signal, which
    // brings the radios, the arrows and the settings text in line with that row.
    QListWidgetItem* last = m_lbDataFiles->item(m_lbDataFiles->count() - 1);
    m_lbDataFiles->setCurrentItem(last);
    m_lbDataFiles->scrollToItem(last, QAbstractItemView::PositionAtTop);
  }
  m_bChanged = 0;
  return 0;
}

// Collects the rows from top to bottom. The list order is therefore the order handed to WriteJob,
// and MoveCaret changes it.
std::vector<brenix::JobEntry> CDoBatchDlg::entries() const {
  std::vector<brenix::JobEntry> list;
  for (int i = 0; i < m_lbDataFiles->count(); ++i)
    list.push_back({latin1(m_lbDataFiles->item(i)->text()), datum_of(m_lbDataFiles->item(i))});
  return list;
}

// m_bChanged is cleared only after a successful write, so after a failure the user is still asked
// about the changes.
int CDoBatchDlg::SaveJob(const std::string& path) {
  if (m_job.WriteJob(path, entries()) != 0) return -1;
  m_bChanged = 0;
  return 0;
}

void CDoBatchDlg::OnSelectionChange() {
  const int c = m_lbDataFiles->currentRow();
  const int count = m_lbDataFiles->count();
  // With three rows, row 0 enables just Down (0 < 2) and row 2 just Up. An empty list gives row -1
  // and count 0, which disables both.
  m_btnUp->setEnabled(c > 0);
  m_btnDown->setEnabled(count > 0 && c < count - 1);
  SyncAnalysisType();
  ShowItemSettings(c);
}

// Shows the settings file the row refers to. No row, or an index beyond the list, falls back to
// entry 0, so settings_ must hold at least one entry whenever this runs.
void CDoBatchDlg::ShowItemSettings(int index) {
  QListWidgetItem* entry = index < 0 ? nullptr : m_lbDataFiles->item(index);
  int settings = entry == nullptr ? 0 : brenix::datum_settings(datum_of(entry));
  if (settings >= static_cast<int>(m_job.settings_.size())) settings = 0;
  m_editSettings->setText(job_text(m_job.settings_[settings]));
}

void CDoBatchDlg::SyncAnalysisType() {
  QListWidgetItem* caret = m_lbDataFiles->currentItem();
  int code = caret == nullptr ? 0 : brenix::datum_code(datum_of(caret));
  // Codes from 7 up are shown as "Simple"; codes 5 and 6 pass through and match no radio. The
  // stored datum is not changed.
  if (code >= 7) code = 0;
  // Codes without a radio button ("/K", "/T") show none checked.
  m_analysisType->setExclusive(false);
  // Exclusivity is off here because an exclusive group refuses to uncheck its checked button. Code
  // 2 checks id 1007; code 5 would need 1010, which is not in the group, so all are cleared.
  for (QAbstractButton* button : m_analysisType->buttons())
    button->setChecked(m_analysisType->id(button) == kJobSimpleRadio + code);
  m_analysisType->setExclusive(true);
}

void CDoBatchDlg::UpdateTitle() {
  setWindowTitle(job_text("Build Job File: " + (m_job.m_strJobFile.empty() ? std::string("Undefine")
                                                                           : m_job.m_strJobFile)));
}

void CDoBatchDlg::ResetSettingsList() {
  m_job.ResetSettingsList();
  FillSettingsList();
}

void CDoBatchDlg::FillSettingsList() {
  // Read before clear(), which drops the current row. The selection is restored by position, and
  // only if the refilled list still has that row.
  const int selected = m_lbSettings->currentRow();
  m_lbSettings->clear();
  for (const std::string& file : m_job.settings_) m_lbSettings->addItem(job_text(file));
  if (selected >= 0 && selected < m_lbSettings->count()) m_lbSettings->setCurrentRow(selected);
}

// Rewrites the analysis code of all selected rows and keeps their settings index. With nothing
// selected the job stays unchanged, but the checked radio still decides the code of files added
// next.
void CDoBatchDlg::SetSelectedCode(int code) {
  const QList<QListWidgetItem*> selected = m_lbDataFiles->selectedItems();
  for (QListWidgetItem* entry : selected)
    entry->setData(kDatumRole, brenix::job_datum(brenix::datum_settings(datum_of(entry)), code));
  if (!selected.isEmpty()) m_bChanged = 1;
}

// The counterpart of SetSelectedCode: it replaces the settings index and keeps the analysis code.
// With no current settings row, index 0 is used.
void CDoBatchDlg::SetSelectedSettings() {
  const int settings = std::max(0, m_lbSettings->currentRow());
  const QList<QListWidgetItem*> selected = m_lbDataFiles->selectedItems();
  for (QListWidgetItem* entry : selected)
    entry->setData(kDatumRole, brenix::job_datum(settings, brenix::datum_code(datum_of(entry))));
  if (!selected.isEmpty()) m_bChanged = 1;
  // Changing an item's data does not change the current row, so the settings text has to be
  // refreshed by hand.
  ShowItemSettings(m_lbDataFiles->currentRow());
}

void CDoBatchDlg::ChooseSettingsFile() {
  const std::optional<std::string> chosen =
      platform::common_dialogs().open_file(this, {"", kIniFilters, "dazido.ini", ""});
  if (!chosen) return;
  // The returned index is used only after FillSettingsList, because a newly added file has no row
  // to select until the list is redrawn. This selects the file; "S&et" is what assigns it to data
  // files.
  const int index = m_job.FindOrAddSettingsFile(with_default_extension(*chosen, "ini"));
  FillSettingsList();
  m_lbSettings->setCurrentRow(std::max(0, index));
}

void CDoBatchDlg::AddDataFiles() {
  COpenDirFiles chooser(kManyFilesTemplate);
  // The chooser reads these fields when exec() initialises it, so they must be set beforehand.
  chooser.m_strPath = m_strDataDir;
  chooser.m_nType = m_job.m_nDataType;
  chooser.m_strIniFile = m_job.m_strIniFile;
  if (chooser.exec() != QDialog::Accepted) return;
  // Without a checked radio button the code is none of the table's, and the entry is run as "/S".
  const int code = std::max(0, m_analysisType->checkedId()) - kJobSimpleRadio;
  for (const std::string& name : chooser.m_lstChosen) {
    // The start folder for the next add moves only when files were actually chosen. m_strPath ends
    // with "/", so the name can be appended directly.
    m_strDataDir = chooser.m_strPath;
    auto* item = new QListWidgetItem(job_text(chooser.m_strPath + name), m_lbDataFiles);
    // New rows start with settings index 0, whichever row of the settings list is current.
    item->setData(kDatumRole, brenix::job_datum(0, code));
  }
  m_bChanged = 1;
}

void CDoBatchDlg::RemoveSelected() {
  const QList<QListWidgetItem*> selected = m_lbDataFiles->selectedItems();
  if (selected.isEmpty()) return;
  std::vector<int> rows;
  for (QListWidgetItem* entry : selected) rows.push_back(m_lbDataFiles->row(entry));
  // Rows are removed from the bottom up so that the remaining numbers stay valid. For rows 1 and
  // 3, taking 1 first would turn 3 into 2, and the next take would hit the wrong file.
  std::sort(rows.rbegin(), rows.rend());
  // takeItem releases the item from the list, so it must be deleted here.
  for (int row : rows) delete m_lbDataFiles->takeItem(row);
  m_bChanged = 1;
}

void CDoBatchDlg::MoveCaret(int step) {
  const int c = m_lbDataFiles->currentRow();
  const int target = c + step;
  // A move without a current row or past either end does nothing and does not mark the job as
  // changed.
  if (c < 0 || target < 0 || target >= m_lbDataFiles->count()) return;
  m_bChanged = 1;
  // The taken item belongs to nobody until insertItem hands it back. Inserting at the target works
  // in both directions: moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
  QListWidgetItem* entry = m_lbDataFiles->takeItem(c);
  m_lbDataFiles->insertItem(target, entry);
  // Taking the item out lets the list pick another current row, so the selection is rebuilt to
  // hold just the moved entry. Pressing the arrow again then moves the same file further.
  m_lbDataFiles->clearSelection();
  m_lbDataFiles->setCurrentItem(entry);
  entry->setSelected(true);
}

// Cancel stops the caller's action. No lets it go on with m_bChanged still set, and Yes lets it go
// on only if the job could be written.
bool CDoBatchDlg::KeepChanges() {
  if (m_bChanged == 0) return true;
  const int answer = platform::user_interface().ask(
      this, job_application().title(), brenix::job_string(brenix::kJobChanged),
      platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question,
      platform::kAnswerCancel, {});
  if (answer == platform::kAnswerCancel) return false;
  if (answer == platform::kAnswerYes && SaveJob(m_job.m_strJobFile) != 0) {
    platform::user_interface().show_message(this, job_application().title(),
                                            brenix::job_string(brenix::kCannotSaveJob),
                                            platform::MessageIcon::Error);
    return false;
  }
  return true;
}

void CDoBatchDlg::CreateOrOpenJob() {
  if (!KeepChanges()) return;
  const std::optional<std::string> chosen =
      platform::common_dialogs().open_file(this, {"", kJobFilters, m_job.m_strJobFile, ""});
  if (!chosen) return;
  const std::string path = with_default_extension(*chosen, "job");
  // Clears out the previous job's settings files before the read, so that they do not mix with
  // those of the job being opened.
  ResetSettingsList();
  if (LoadJob(path) != 0) return;
  // The path is taken over only after a successful load, so a job that cannot be read does not
  // become the current one.
  m_job.m_strJobFile = path;
  m_strDataDir = m_job.DirOfPath(path);
  UpdateTitle();
  OnSelectionChange();
  m_bChanged = 0;
}

// Returns false for an empty list, a cancelled chooser or a failed write, and leaves m_strJobFile
// alone in all three cases.
bool CDoBatchDlg::SaveJobAs() {
  if (m_lbDataFiles->count() == 0) return false;
  const std::optional<std::string> chosen = platform::common_dialogs().save_file(
      this, {"", kJobFilters, file_title(m_job.m_strJobFile), ""});
  if (!chosen) return false;
  const std::string path = with_default_extension(*chosen, "job");
  if (SaveJob(path) != 0) {
    // Said aloud, so that "&Run" does not go on with the old job path unnoticed.
    platform::user_interface().show_message(this, job_application().title(),
                                            brenix::job_string(brenix::kCannotSaveJob),
                                            platform::MessageIcon::Error);
    return false;
  }
  // Set after the write has succeeded, so the title and later saves refer to a file that was
  // really written.
  m_job.m_strJobFile = path;
  UpdateTitle();
  return true;
}

// Unsaved changes are settled before the dialog closes: a job without a path goes through Save As,
// one with a path through KeepChanges. Answering No there still runs, with the job file as it
// stands on disk.
void CDoBatchDlg::accept() {
  if (m_bChanged != 0) {
    if (m_job.m_strJobFile.empty()) {
      SaveJobAs();
      // Tests the path rather than the result of SaveJobAs: an empty path means there is no job
      // file to run, and the dialog stays open.
      if (m_job.m_strJobFile.empty()) {
        platform::user_interface().show_message(this, job_application().title(),
                                                brenix::job_string(brenix::kJobUndefined),
                                                platform::MessageIcon::Warning);
        return;
      }
    } else if (!KeepChanges()) {
      return;
    }
  }
  WriteReportSwitches();
  QDialog::accept();
}

// Does not write the report switches, so changes to them are dropped on closing.
void CDoBatchDlg::reject() {
  if (!KeepChanges()) return;
  QDialog::reject();
}

// The dialog works on the request itself, so a false result does not mean it is unchanged: an
// instrument picked or a job opened before closing stays in it.
bool build_job_file(brenix::BatchJobRequest& job) {
  CDoBatchDlg dialog(job);
  return dialog.exec() == QDialog::Accepted;
}
