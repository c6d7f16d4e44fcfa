// The recent-file list and its two popups in the File menu.
#include "main/shell/files/recent_files.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>

#include "main/engine/support/ini_access.h"
#include "platform/ascii_text.h"

namespace {

// Keeps the list of recently used data files in an INI section and mirrors it into two menus. A
// load or an add builds a new list from the INI through append_path, which drops empty values,
// repeats and overflow, then refills both menus and stores the result. The menus and the INI keys
// are both filled from paths_, so they share one order. A command number is its menu's base plus
// the entry's position counted from 1, and path_for_command turns it back into a path.
std::string recent_key(int number) {
  char key[24];
  std::snprintf(key, sizeof key, "%02d_FILE", number);
  return key;
}

// Letter case is ignored, so "/D/A.CDF" repeats "/d/a.cdf" and the spelling met first stays.
bool listed(const std::vector<std::string>& paths, const std::string& path) {
  return std::any_of(paths.begin(), paths.end(),
                     [&](const std::string& entry) { return platform::iequals(entry, path); });
}

// Appends the path unless it is empty, already listed or the list is full.
void append_path(std::vector<std::string>& paths, const std::string& path) {
  if (!path.empty() && paths.size() < kRecentFileLimit && !listed(paths, path))
    paths.push_back(path);
}

// A missing key reads as empty and is skipped, so entries behind a gap move up.
std::vector<std::string> read_paths(const char* ini_file, const char* section) {
  std::vector<std::string> paths;
  for (int number = 1; number <= kRecentFileLimit; ++number) {
    char value[kSettingTextCapacity];
    read_string_setting(ini_file, section, recent_key(number).c_str(), value, "");
    append_path(paths, value);
  }
  return paths;
}

void fill_menu(QMenu* menu, int base, const std::vector<std::string>& paths,
               const std::function<void(int)>& dispatch) {
  if (menu == nullptr) return;
  menu->clear();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const int command = base + static_cast<int>(i) + 1;
    // "&&" shows an "&" of the path as itself instead of making the next letter a mnemonic.
    QString shown =
        QString::fromStdString(paths[i]).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The number is filled in before the path, so a "%1" inside a path is not taken for a
    // placeholder.
    QAction* action = menu->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(shown));
    action->setData(command);
    // An empty function would throw when called, so without a dispatcher the entries are shown but
    // not connected.
    if (dispatch)
      QObject::connect(action, &QAction::triggered, menu,
                       [dispatch, command] { dispatch(command); });
  }
}

}  // namespace

RecentFiles::RecentFiles(QMenu* open_menu, QMenu* add_menu, std::function<void(int)> dispatch)
    : open_menu_(open_menu), add_menu_(add_menu), dispatch_(std::move(dispatch)) {}

void RecentFiles::load(const char* ini_file, const char* section) {
  paths_ = read_paths(ini_file, section);
  rebuild();
  store(ini_file, section);
}

void RecentFiles::add(const std::string& path, const char* ini_file, const char* section) {
  if (path.empty()) return;
  // Compares with the list in memory, so the INI is neither read nor written here.
  if (!paths_.empty() && platform::iequals(paths_.front(), path)) return;
  std::vector<std::string> paths{path};
  // The new path is already in front, so its older entry counts as a repeat; with ten others
  // stored, the tenth no longer fits.
  for (const std::string& entry : read_paths(ini_file, section)) append_path(paths, entry);
  paths_ = std::move(paths);
  rebuild();
  store(ini_file, section);
}

int RecentFiles::path_for_command(int command, std::string* path) const {
  path->clear();
  const int count = static_cast<int>(paths_.size());
  for (int base : {kOpenRecentBase, kAddRecentBase}) {
    const QMenu* menu = base == kOpenRecentBase ? open_menu_ : add_menu_;
    const int entry = command - base;
    // The base itself gives entry 0 and is refused; 20022 gives 32 for the first base, beyond any
    // count, and then entry 2 for the second.
    if (menu == nullptr || entry < 1 || entry > count) continue;
    *path = paths_[entry - 1];
    return base;
  }
  return 0;
}

// Writes the entries from 01_FILE on and removes the keys behind them.
void RecentFiles::store(const char* ini_file, const char* section) const {
  if (open_menu_ == nullptr) return;
  int number = 1;
  for (const std::string& path : paths_)
    write_string_setting(ini_file, section, recent_key(number++).c_str(), path.c_str());
  // Keys left behind a shortened list would come back at the next load.
  for (; number <= kRecentFileLimit; ++number)
    write_string_setting(ini_file, section, recent_key(number).c_str(), nullptr);
}

void RecentFiles::rebuild() const {
  fill_menu(open_menu_, kOpenRecentBase, paths_, dispatch_);
  fill_menu(add_menu_, kAddRecentBase, paths_, dispatch_);
}
