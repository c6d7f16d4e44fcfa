// The root and home drives and the folder last shown on each.
#include "jobs/dialogs/folder_drives.h"

#include <map>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The home folder without a trailing "/"; empty when there is none or it is the root itself.
std::string home_top() {
  std::string home = platform::home_folder();
  while (!home.empty() && home.back() == '/') home.pop_back();
  return home;
}

std::string with_separator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::map<char, std::string>& shown_folders() {
  static std::map<char, std::string> folders;
  return folders;
}

}  // namespace

std::vector<char> folder_drives() {
  if (home_top().empty()) return {kRootDrive};
  return {kRootDrive, kHomeDrive};
}

char drive_of_folder(const std::string& folder) {
  const std::string home = home_top();
  if (home.empty() || folder.compare(0, home.size(), home) != 0) return kRootDrive;
  return folder.size() == home.size() || folder[home.size()] == '/' ? kHomeDrive : kRootDrive;
}

void remember_drive_folder(const std::string& folder) {
  shown_folders()[drive_of_folder(folder)] = folder;
}

std::optional<std::string> drive_folder(char drive) {
  const auto shown = shown_folders().find(drive);
  if (shown != shown_folders().end() && drive_of_folder(shown->second) == drive &&
      platform::folder_exists(shown->second))
    return shown->second;
  const std::string top = drive == kHomeDrive ? home_top() : "/";
  if (top.empty() || !platform::folder_exists(top)) return std::nullopt;
  return with_separator(top);
}
