// The library chooser of the outside search.
#include "jobs/dialogs/sel_usr_libs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/query_list_box.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/user_interface.h"

namespace {

// Builds the chooser's list from two sources, the stored choice and the folders on disk, and turns
// the checked rows back into the stored choice. A caller sets m_strLibDir and m_strIniFile before
// exec(), which loads the names and has FillList() list them checked ahead of the unchecked rest.
// From then on the list holds the truth: moving rows changes nothing but the list, and accept()
// reads the checked rows back in list order and saves them. Each change of the current row
// refreshes the information text and the move buttons.
constexpr std::uint32_t kChecked = 149;
constexpr std::uint32_t kUnchecked = 150;
constexpr std::uint32_t kNotChosen = 0xFFFFu << 16;  // the high word of a folder not chosen
constexpr std::size_t kLookupLength = 261;           // the lookup buffer, its NUL included

// The folder names below `folder` in name order, so that the list is the same on every run.
std::vector<std::string> subfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives an end iterator through `error`, so the result is an
  // empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
  // Names compare by character value, so "Zeta" comes before "alpha".
  std::sort(names.begin(), names.end());
  return names;
}

const char* kind_name(int kind) {
  // A kind other than 1 and 4 reads as a user library, and so would the 0 that ShowLibraryInfo()
  // starts with.
  if (kind == 1) return "Main Library";
  if (kind == 4) return "Replicates Library";
  return "User Library";
}

}  // namespace

CSelUsrLibs::CSelUsrLibs(const brenix::LibraryShelf& shelf, QWidget* parent)
    : QDialog(parent), shelf_(shelf) {
  setObjectName("CSelUsrLibs");
  apply_template(*this, "Select Libraries for Search", 250, 150);
  m_lbLibs = new CQueryListBox(this);
  place_control(m_lbLibs, kLibrariesList, 7, 7, 170, 80);
  auto* up = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  place_control(up, kMoveUpButton, 183, 50, 14, 14);
  auto* down = new QToolButton(this);
  down->setArrowType(Qt::DownArrow);
  place_control(down, kMoveDownButton, 183, 68, 14, 14);
  m_btnUp = up;
  m_btnDown = down;
  // The labels' mnemonics press the buttons beside them.
  add_static_text(*this, -1, "Move &up", QRect(200, 53, 45, 10))->setBuddy(up);
  add_static_text(*this, -1, "Move &down", QRect(200, 71, 45, 10))->setBuddy(down);
  info_ = new QPlainTextEdit(this);
  info_->setReadOnly(true);
  place_control(info_, kLibraryInfoText, 7, 93, 236, 50);
  auto* select = add_push_button(*this, 1, "Select", QRect(193, 7, 50, 14), true);
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(193, 24, 50, 14));
  more_info_ = add_push_button(*this, kMoreInfoButton, "More Info...", QRect(193, 41, 50, 14));
  more_info_->hide();
  more_info_->setEnabled(false);
  connect(select, &QPushButton::clicked, this, &CSelUsrLibs::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(up, &QToolButton::clicked, this, [this] { move_selected(-1); });
  connect(down, &QToolButton::clicked, this, [this] { move_selected(1); });
  // This also runs while FillList() clears and refills the list, so ShowLibraryInfo() must cope
  // with no current row.
  connect(m_lbLibs, &QListWidget::currentRowChanged, this, [this] { ShowLibraryInfo(); });
}

int CSelUsrLibs::exec() {
  m_btnUp->setEnabled(false);
  m_btnDown->setEnabled(false);
  more_info_->setEnabled(false);
  info_->clear();
  // Loading checks names against the library folder named in the INI file, while FillList() checks
  // them again against m_strLibDir. A name has to pass both to be listed as checked.
  m_nLibs = shelf_.load(m_strLibs, m_strIniFile);
  FillList();
  center_dialog(this);
  return QDialog::exec();
}

void CSelUsrLibs::FillList() {
  m_lbLibs->clear();
  // The high word keeps the place in the stored choice and the low word the check state: place 2
  // gives 2 << 16 | 149, which is 0x00020095.
  for (int i = 0; i < m_nLibs; ++i)
    if (shelf_.is_library(m_strLibDir, m_strLibs[i]))
      m_lbLibs->AddItem(m_strLibs[i], static_cast<std::uint32_t>(i) << 16 | kChecked);
  for (const std::string& name : subfolders(m_strLibDir)) {
    // FindChosen() ignores case, so a stored "MYLIB" keeps the folder "mylib" from being listed
    // twice. It needs the loaded names, hence CollectChosen() runs after this loop.
    if (FindChosen(name) >= 0 || !shelf_.is_library(m_strLibDir, name)) continue;
    m_lbLibs->AddItem(name, kNotChosen | kUnchecked);
  }
  m_lbLibs->UpdateHorizontalExtent();
  // Drops the stored names that were not listed, so m_nLibs and m_strLibs match the checked rows.
  CollectChosen();
  m_lbLibs->setCurrentRow(m_lbLibs->count() > 0 ? 0 : -1);
  ShowLibraryInfo();
}

int CSelUsrLibs::FindChosen(const std::string& name) const {
  for (int i = 0; i < m_nLibs; ++i)
    if (platform::iequals(m_strLibs[i], name)) return i;
  return -1;
}

int CSelUsrLibs::CollectChosen() {
  m_nLibs = 0;
  for (int i = 0; i < m_lbLibs->count(); ++i) {
    if (!m_lbLibs->is_checked(i)) continue;
    // Tested before the name is stored, since the array has 15 places: the 16th checked row ends
    // the call with the first 15 already taken.
    if (m_nLibs == brenix::kMaxSelectedUserLibs) {
      platform::user_interface().show_message(
          static_cast<QWidget*>(this), job_application().title(),
          brenix::job_string(brenix::kTooManyLibraries), platform::MessageIcon::Warning);
      return -1;
    }
    m_strLibs[m_nLibs++] = m_lbLibs->item(i)->text().toLatin1().toStdString();
  }
  return m_nLibs;
}

void CSelUsrLibs::ShowLibraryInfo() {
  const int selected = m_lbLibs->currentRow();
  const int count = m_lbLibs->count();
  m_btnUp->setEnabled(selected > 0);
  m_btnDown->setEnabled(count > 0 && selected >= 0 && selected < count - 1);
  info_->clear();
  if (selected < 0) {
    more_info_->setEnabled(false);
    return;
  }
  const std::string name = m_lbLibs->item(selected)->text().toLatin1().toStdString();
  std::string path = m_strLibDir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  // A path the lookup buffer cannot hold shows nothing rather than a cut path's information.
  if (path.size() >= kLookupLength) return;
  char buffer[kLookupLength] = {};
  path.copy(buffer, path.size());
  int kind = 0;
  // The lookup takes the path and leaves the resolved one in the same buffer; 0 means no library
  // was found and the text stays empty.
  if (shelf_.resolve(buffer, &kind) == 0) return;
  const std::string resolved = buffer;
  const std::string text =
      platform::format_c("Library: %s\r\nPath: %s\r\nSize: %d spectra\r\nType: ",
                         platform::upper_ascii(name).c_str(), resolved.c_str(),
                         shelf_.spectra_count(resolved)) +
      kind_name(kind);
  info_->setPlainText(job_text(text));
}

void CSelUsrLibs::move_selected(int step) {
  const int selected = m_lbLibs->currentRow();
  const int target = selected + step;
  if (selected < 0 || target < 0 || target >= m_lbLibs->count()) return;
  // takeItem() hands the row over without deleting it and insertItem() gives it back to the list,
  // so its check state and datum move along.
  QListWidgetItem* entry = m_lbLibs->takeItem(selected);
  m_lbLibs->insertItem(target, entry);
  m_lbLibs->setCurrentRow(target);
  ShowLibraryInfo();
}

void CSelUsrLibs::accept() {
  // With too many rows checked the dialog stays open and nothing is saved, so the user can uncheck
  // some.
  if (CollectChosen() < 0) return;
  m_nLibs = shelf_.save(m_nLibs, m_strLibs, m_strIniFile);
  QDialog::accept();
}
