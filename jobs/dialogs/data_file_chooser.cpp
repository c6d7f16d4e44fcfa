// The Select Data File dialog on its two templates.
#include "jobs/dialogs/data_file_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/folder_drives.h"
#include "jobs/dialogs/item_pictures.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/picture_lists.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Lets the user walk through folders and pick data files or data folders. FillFileList reads the
// folder, ClassifyEntry asks the format probes what an entry is, and AddEntry stores the answer as
// a picture number in both the item's text and its datum. OnFileDblClk and OnOpen decode these
// again to enter a folder or to accept names. m_strPath ends with "/" whenever a listing or a
// result uses it, and a change of folder, drive or instrument refills the list. Callers set the
// public fields, run exec() and read the fields back.
constexpr int kAnyType = 99;
// The low 16 bits hold the picture number and this bit marks a folder, so picture numbers must
// stay below 65536.
constexpr std::uint32_t kFolderWord = 16u << 16;  // the high word of a folder's item datum
constexpr std::size_t kSortPrefix = 4;            // the picture id in front of every entry's name
// Code that reads a list entry compares with this text including its blank, while ClassifyEntry
// and AddEntry are given a plain "..".
constexpr const char* kParentEntry = " ..";
constexpr const char* kFastScreeningKey = "FastScreening";

struct InstrumentRow {
  const char* text;
  int type;
};

constexpr InstrumentRow kInstruments[] = {
    {"Agilent ChemStation(*.D)", 0},
    {"Bruker (*.MSF)", 1},
    {"NetCDF (*.CDF)", 2},
    {"Finnigan ITDS (*.DAT)", 3},
    {"Finnigan GCQ (*.MS)", 4},
    {"Finnigan INCOS (*.MI)", 5},
    {"Shimadzu MS (*.R##)", 6},
    {"Varian (*.MS)", 7},
    {"PE Turbo Mass (*.raw)", 8},
    {"Micromass (*.)", 9},
    {"Agilent MS Engine (*.MS)", 10},
    {"MassLynx NT (*.*)", 11},
    {"Xcalibur Raw (*.raw)", 12},
    {"INFICON GCMS (*.acq)", 13},
    {"Varian SMS (*.sms)", 14},
    {"Shrader/GCMate (*.lrp)", 15},
    {"JEOL/Shrader (*.lrp)", 16},
    {"Kratos Mach3 (*.run)", 17},
    {"Varian XMS (*.xms)", 18},
    {"mzXML/mzData (*.*)", 19},
    {" All Files (*.*)", kAnyType},
};

// The picture of each file type the probes accept.
struct FilePicture {
  int type;
  int bitmap;
};

// Several types share a picture, so a type cannot be recovered from it. Types 0, 8, 9 and 11 have
// no row because ClassifyEntry recognises their data as folders.
constexpr FilePicture kFilePictures[] = {
    {13, kInficonPicture}, {14, kVarianPicture},  {18, kVarianPicture},      {12, kXcaliburPicture},
    {7, kVarianPicture},   {1, kBrukerPicture},   {2, kNetCdfPicture},       {3, kFinniganPicture},
    {4, kFinniganPicture}, {5, kFinniganPicture}, {6, kShimadzuPicture},     {19, kMzXmlPicture},
    {15, kShraderPicture}, {16, kShraderPicture}, {10, kAgilentDataPicture}, {17, kKratosPicture},
};

// The -1 for an unlisted type makes FillFileList leave the file out.
int file_picture(int type) {
  for (const FilePicture& picture : kFilePictures)
    if (picture.type == type) return picture.bitmap;
  return -1;
}

// Types whose data is a folder found by the header probe, plus kAnyType. ClassifyEntry and
// OnFileDblClk share this test, so that what is shown as data is also opened as data.
bool header_folder_type(int type) {
  return type == 8 || type == 9 || type == 11 || type == kAnyType;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string trimmed(const std::string& text) {
  // The cast is needed because isspace is undefined for negative char values, which non-ASCII
  // bytes can have.
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For blank text the two searches cross, first at the end and last at the beginning, and the
  // result is empty.
  return first < last ? std::string(first, last) : std::string();
}

// Drive c becomes "[-c-]". OnDriveChange reads the letter back at index 2, so the two must change
// together.
std::string drive_text(char drive) {
  return std::string("[-") + drive + "-]";
}

}  // namespace

// Builds one of two layouts. The one-file template allows a single selection and has the "Open in
// &New Window" button; otherwise several files can be selected and that button is not created, so
// m_btnNewWindow needs a null test before use.
COpenDirFiles::COpenDirFiles(int template_id, QWidget* parent) : QDialog(parent) {
  setObjectName("COpenDirFiles");
  const bool one_file = template_id == kOneFileTemplate;
  apply_template(*this, "Select Data File", 253, one_file ? 177 : 166);
  m_lbFiles = new CListBoxOD(this);
  place_control(m_lbFiles, kChooserFileList, 3, 30, 247, 110);
  m_lbFiles->setSelectionMode(one_file ? QAbstractItemView::SingleSelection
                                       : QAbstractItemView::ExtendedSelection);
  auto* open = add_push_button(*this, 1, "&Open", QRect(one_file ? 160 : 161, 147, 40, 12), true);
  if (one_file)
    m_btnNewWindow =
        add_push_button(*this, kChooserNewWindow, "Open in &New Window", QRect(160, 162, 90, 12));
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(210, 147, 40, 12));
  QLabel* drives_label = add_static_text(*this, -1, "&Drives:", QRect(5, 4, 31, 8));
  m_cbDrives = new CComboBoxOD(this);
  place_drop_down_list(m_cbDrives, kChooserDriveBox, 3, 14, 61);
  QLabel* path_label = add_static_text(*this, -1, "&Path:", QRect(70, 4, 31, 8));
  m_edPath = new QLineEdit(this);
  place_control(m_edPath, kChooserPathField, 70, 14, 180, 13);
  m_edPath->setReadOnly(true);
  m_btnConfirmFormat = new QCheckBox(job_text("&Confirm file format"), this);
  if (one_file)
    place_control(m_btnConfirmFormat, kChooserConfirmFormat, 6, 165, 100, 9);
  else
    place_control(m_btnConfirmFormat, kChooserConfirmFormat, 114, 3, 135, 9);
  QLabel* instrument_label = add_static_text(*this, -1, "&Instrument:", QRect(6, 149, 40, 8));
  if (!one_file) instrument_label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  m_cbInstrument = new QComboBox(this);
  place_drop_down_list(m_cbInstrument, kChooserInstrumentBox, 50, 147, 100);
  drives_label->setBuddy(m_cbDrives);
  path_label->setBuddy(m_edPath);
  instrument_label->setBuddy(m_cbInstrument);

  connect(m_lbFiles, &QListWidget::itemDoubleClicked, this, [this] { OnFileDblClk(); });
  // Fires for changes made by code as well, so methods that fill or set the drive box block
  // signals first.
  connect(m_cbDrives, &QComboBox::currentIndexChanged, this, [this] { OnDriveChange(); });
  connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(m_cbInstrument, &QComboBox::currentIndexChanged, this, [this] { OnInstrumentChange(); });
  connect(m_btnConfirmFormat, &QCheckBox::clicked, this, [this] { OnConfirmFormat(); });
  if (m_btnNewWindow != nullptr)
    connect(m_btnNewWindow, &QPushButton::clicked, this, [this] { OnNewWindow(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int COpenDirFiles::exec() {
  OnInitDialog();
  return QDialog::exec();
}

std::string COpenDirFiles::settings_file() const {
  return m_strIniFile.empty() ? job_application().profile() : m_strIniFile;
}

void COpenDirFiles::OnInitDialog() {
  const int fast = platform::profile_read_int(settings_file(), brenix::kApplicationSection,
                                              kFastScreeningKey, 0);
  m_bFastScreening = fast != 0;
  // The two flags are opposites of each other. With no stored key the value is 0, so format
  // confirmation starts switched on.
  m_bConfirmFormat = !m_bFastScreening;
  m_bNewWindow = false;
  m_btnConfirmFormat->setChecked(m_bConfirmFormat);
  if (m_btnNewWindow != nullptr && !m_bShowNewWindow) {
    m_btnNewWindow->hide();
    m_btnNewWindow->setEnabled(false);
  }
  center_dialog(this);
  const int list_ids[] = {kFolderPicture, kParentFolderPicture, kUnusedListPicture};
  m_lbFiles->SetBitmapIds(3, list_ids);
  const int drive_ids[] = {kCdDrivePicture, kFixedDiskPicture, kRemovableDrivePicture,
                           kNetworkDrivePicture};
  m_cbDrives->SetBitmapIds(4, drive_ids);
  // Derived from the selection mode the constructor set, so OnOpen and OnFileDblClk need not know
  // the template.
  m_bMultiSelect = m_lbFiles->selectionMode() == QAbstractItemView::ExtendedSelection ||
                   m_lbFiles->selectionMode() == QAbstractItemView::MultiSelection;
  // Comes first because the drive box, the path field and the listing all expect an existing
  // folder that ends with "/".
  m_strPath = NormalizeStartFolder(m_strPath);
  FillDriveList();
  ShowPath();
  FillInstrumentList();
  // The list is filled once the dialog shows: a slow folder does not hold the dialog back.
  QMetaObject::invokeMethod(
      this, [this] { FillFileList(); }, Qt::QueuedConnection);
}

// The folder the start text names, else its deepest existing folder, else the home folder; with
// its "/".
std::string COpenDirFiles::NormalizeStartFolder(const std::string& text) {
  std::string home = platform::home_folder();
  if (home.empty() || home.back() != '/') home += '/';
  std::string path = platform::to_native_separators(trimmed(text));
  // The trailing slash goes so that each step up removes a real folder name; a lone "/" is kept.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  // For "/data/run1/x" with only "/data" present, the loop tries "/data/run1" and then stops at
  // "/data". A relative text that runs out of slashes ends at the home folder.
  while (!platform::folder_exists(path)) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return home;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  std::error_code error;
  // The error-code overload does not report failure by an exception; if it fails, the path is kept
  // as found.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (!error) path = absolute.string();
  return path.back() == '/' ? path : path + '/';
}

void COpenDirFiles::FillDriveList() {
  const QSignalBlocker quiet(m_cbDrives);
  m_cbDrives->clear();
  for (char drive : folder_drives()) m_cbDrives->AddItem(drive_text(drive), kFixedDiskPicture);
  SelectDrive();
}

void COpenDirFiles::SelectDrive() {
  m_strDrive = drive_text(drive_of_folder(m_strPath));
  // The drive here follows from the path. Without the blocker, setting it would run OnDriveChange
  // as if the user had picked it.
  const QSignalBlocker quiet(m_cbDrives);
  m_cbDrives->setCurrentIndex(m_cbDrives->findText(latin1(m_strDrive), Qt::MatchFixedString));
}

// Call this after each change of m_strPath, so that the field, the folder remembered for the drive
// and the drive box agree.
void COpenDirFiles::ShowPath() {
  m_edPath->setText(latin1(m_strPath));
  remember_drive_folder(m_strPath);
  SelectDrive();
}

void COpenDirFiles::FillInstrumentList() {
  std::vector<InstrumentRow> rows(std::begin(kInstruments), std::end(kInstruments));
  std::ranges::stable_sort(rows, [](const InstrumentRow& a, const InstrumentRow& b) {
    return QLatin1String(a.text).compare(QLatin1String(b.text), Qt::CaseInsensitive) < 0;
  });
  // Without the blocker the first added row would become current, and OnInstrumentChange would
  // overwrite the requested type and start a listing.
  const QSignalBlocker quiet(m_cbInstrument);
  for (const InstrumentRow& row : rows) m_cbInstrument->addItem(QLatin1String(row.text), row.type);
  if (m_nType < 0) m_nType = kAnyType;
  // The box is sorted by text, so the row is found by its type; an unknown type leaves the box
  // without a selection.
  m_cbInstrument->setCurrentIndex(m_cbInstrument->findData(m_nType));
}

void COpenDirFiles::FillFileList() {
  // Override cursors stack, so this must be matched by the restore at the end; do not return in
  // between.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_lbFiles->clear();
  std::error_code error;
  std::filesystem::directory_iterator entry(m_strPath, error);
  // A folder that cannot be read gives an empty list without a message. directory_iterator does
  // not deliver "..", so the parent entry is added by hand.
  if (!error) {
    // The listing of a folder holds its parent, but for the root's.
    if (m_strPath != "/") AddEntry("..", true, ClassifyEntry("..", true));
    // Reading stops at the first error and keeps the entries found so far.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      std::error_code ignored;
      const std::string name = entry->path().filename().string();
      const bool folder = entry->is_directory(ignored);
      const int bitmap = ClassifyEntry(name, folder);
      if (bitmap >= 0) AddEntry(name, folder, bitmap);
    }
  }
  QApplication::restoreOverrideCursor();
}

// Returns -1 for an entry to leave out, 0 for an ordinary folder and a picture number above 0 for
// data. The answer depends on m_nType and on the fast screening flag, so the list must be refilled
// when the type changes.
int COpenDirFiles::ClassifyEntry(const std::string& name, bool folder) const {
  if (name == ".") return -1;
  if (name == "..") return 0;
  const std::string path = m_strPath + name;
  const brenix::JobServices& probes = job_application().services();
  if (!folder) return file_picture(probes.file_type(path, m_nType, m_bFastScreening));
  int bitmap = 0;
  // For kAnyType both folder probes run, and a match of the header probe replaces the first
  // picture. Type 0 returns before the second probe.
  if (m_nType == 0 || m_nType == kAnyType) {
    if (probes.is_data_ms_directory(path, m_bFastScreening)) bitmap = kAgilentDataPicture;
    if (m_nType == 0) return bitmap;
  }
  if (header_folder_type(m_nType) && probes.is_header_inf_directory(path, m_bFastScreening))
    bitmap = m_nType == 9 ? kMicromassPicture : kHeaderFolderPicture;
  return bitmap;
}

void COpenDirFiles::AddEntry(const std::string& name, bool folder, int bitmap) {
  const bool parent = name == "..";
  int picture = bitmap;
  // A folder classified as 0 gets a general picture here, so a picture above 0 in the datum does
  // not by itself mean data.
  if (folder) picture = bitmap > 0 ? bitmap : (parent ? kParentFolderPicture : kFolderPicture);
  char prefix[8];
  // Four digits match kSortPrefix: picture 7 gives "0007", which readers cut off again. A number
  // above 9999 would break that.
  std::snprintf(prefix, sizeof prefix, "%04d", picture);
  m_lbFiles->AddItem(prefix + (parent ? std::string(kParentEntry) : name),
                     (folder ? kFolderWord : 0u) | static_cast<std::uint32_t>(picture));
}

void COpenDirFiles::OnFileDblClk() {
  const int caret = m_lbFiles->currentRow();
  if (caret < 0) return;
  const std::uint32_t datum = m_lbFiles->item_datum(caret);
  const int bitmap = static_cast<int>(datum & 0xFFFF);
  const std::string name = m_lbFiles->item_text(caret).substr(kSortPrefix);
  const bool folder = (datum & kFolderWord) != 0;
  // A folder counts as data only if its picture fits the chosen instrument; other folders are
  // entered.
  const bool data_folder =
      folder && ((bitmap == kAgilentDataPicture && (m_nType == 0 || m_nType == kAnyType)) ||
                 ((bitmap == kHeaderFolderPicture || bitmap == kMicromassPicture) &&
                  header_folder_type(m_nType)));
  if (folder && !data_folder) {
    if (name == kParentEntry) {
      // From "/a/b/" the last slash is dropped, the one at index 2 is found, and cutting to 3
      // characters leaves "/a/". At the root nothing is left to find, so the slash is put back and
      // the listing stays.
      m_strPath.pop_back();
      const std::size_t slash = m_strPath.find_last_of('/');
      if (slash == std::string::npos) {
        m_strPath += '/';
        return;
      }
      m_strPath.resize(slash + 1);
    } else if (name != ".") {
      m_strPath += name + '/';
    }
    ShowPath();
    FillFileList();
    return;
  }
  // In multi-select mode a double click on data does nothing more; the files are taken with
  // "&Open".
  if (!m_bMultiSelect) OnOpen();
}

void COpenDirFiles::OnOpen() {
  // Starts afresh, so an earlier attempt that did not close the dialog leaves no names behind.
  m_lstChosen.clear();
  if (!m_bMultiSelect) {
    const QList<QListWidgetItem*> selected = m_lbFiles->selectedItems();
    if (selected.isEmpty()) return;
    const std::string name =
        m_lbFiles->item_text(m_lbFiles->row(selected.front())).substr(kSortPrefix);
    const int type = m_nType;
    m_nType = kAnyType;  // any data entry may be opened, whatever the list shows
    // The name is tried both as a folder and as a file. Only results above 0 count, which excludes
    // ordinary folders (0) and unknown files (-1); the dialog then stays open.
    const bool data = ClassifyEntry(name, true) > 0 || ClassifyEntry(name, false) > 0;
    // Restored before any return, because callers read m_nType as the user's choice.
    m_nType = type;
    if (!data) return;
    m_lstChosen.push_back(name);
    accept();
    return;
  }
  if (m_lbFiles->selectedItems().isEmpty()) {
    // Opening with nothing selected in multi-select mode ends the dialog like Cancel.
    reject();
    return;
  }
  // Goes through the rows rather than selectedItems(), so the names come out in list order.
  for (int row = 0; row < m_lbFiles->count(); ++row) {
    if (!m_lbFiles->item(row)->isSelected()) continue;
    const std::string name = m_lbFiles->item_text(row).substr(kSortPrefix);
    if (name != kParentEntry) m_lstChosen.push_back(name);
  }
  accept();
}

void COpenDirFiles::OnNewWindow() {
  // Set before OnOpen, because that call may already close the dialog.
  m_bNewWindow = true;
  OnOpen();
}

void COpenDirFiles::OnDriveChange() {
  const std::string entry = m_cbDrives->item_text(m_cbDrives->currentIndex());
  if (entry.size() < 3) return;
  const char drive = entry[2];
  // Choosing the drive of the current folder again keeps the folder and saves a new listing.
  if (drive == drive_of_folder(m_strPath)) return;
  const std::optional<std::string> folder = drive_folder(drive);
  if (!folder) {
    std::string text(brenix::job_string(brenix::kNoCurrentDriveFolder));
    // Puts one copy of the drive letter in place of the two characters "%s". The message must
    // contain "%s", since replace throws when the position is not found.
    text.replace(text.find("%s"), 2, 1, drive);
    platform::user_interface().show_message(static_cast<QWidget*>(this), job_application().title(),
                                            text, platform::MessageIcon::Warning);
    return;
  }
  m_strPath = *folder;
  ShowPath();
  FillFileList();
}

void COpenDirFiles::OnInstrumentChange() {
  const int type = m_cbInstrument->currentData().toInt();
  // An unchanged type needs no new listing, which would run the probes on the whole folder again.
  if (type == m_nType) return;
  m_nType = type;
  FillFileList();
}

// The choice is kept at once and holds from the next listing on.
void COpenDirFiles::OnConfirmFormat() {
  m_bConfirmFormat = m_btnConfirmFormat->isChecked();
  m_bFastScreening = !m_bConfirmFormat;
  // The key holds the opposite of the check box: "1" is written when confirmation is switched off.
  platform::profile_write_string(settings_file(), brenix::kApplicationSection, kFastScreeningKey,
                                 m_bFastScreening ? "1" : "0");
}

// Returns no value on Cancel. Otherwise the folder and the names come separately, with the type
// last chosen in the dialog, which can differ from the requested one.
std::optional<brenix::DataFileChoice> choose_data_files(const brenix::DataFileRequest& request) {
  COpenDirFiles dialog(request.template_id);
  dialog.m_strPath = request.start_path;
  dialog.m_nType = request.data_file_type;
  dialog.m_strIniFile = request.ini_file;
  dialog.m_bShowNewWindow = request.show_new_window;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return brenix::DataFileChoice{dialog.m_strPath, dialog.m_lstChosen, dialog.m_nType,
                                dialog.m_bNewWindow};
}
