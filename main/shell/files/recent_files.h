// The data files used last: one list kept under "%02d_FILE" of an INI section, shown in the
// File menu's popups "Open Recent Files" (commands 19991-20000) and "Add Recent Files"
// (20021-20030).
#pragma once

#include <functional>
#include <string>
#include <vector>

class QMenu;

constexpr int kOpenRecentBase = 19990;  // "Open Recent Files" entry n is command 19990 + n
constexpr int kAddRecentBase = 20020;   // "Add Recent Files" entry n is command 20020 + n
constexpr int kRecentFileLimit = 10;    // entries each popup holds
constexpr const char* kRecentFilesSection = "LIST_FILE_NAMES";

// The recent files of one INI section and the two popups that show them.
class RecentFiles {
 public:
  // The popups may be null (no menu): then nothing is shown and no command is one of them.
  RecentFiles(QMenu* open_menu, QMenu* add_menu, std::function<void(int)> dispatch);

  // Reads the list from the INI (keys 01_FILE to 10_FILE, empty values and repeats skipped),
  // rebuilds both popups and writes the list back.
  void load(const char* ini_file, const char* section);
  // Puts the path at the top (a path equal to an entry but for letter case is that entry); the
  // oldest entry drops off beyond ten. Nothing changes when the path is already first.
  void add(const std::string& path, const char* ini_file, const char* section);

  // The base (kOpenRecentBase or kAddRecentBase) of a recent-file command whose entry exists,
  // with its path; 0 for any other command.
  int path_for_command(int command, std::string* path) const;

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  void store(const char* ini_file, const char* section) const;
  void rebuild() const;

  QMenu* open_menu_;
  QMenu* add_menu_;
  std::function<void(int)> dispatch_;
  std::vector<std::string> paths_;
};
