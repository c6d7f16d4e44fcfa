// Private-profile files: parsing into an index of sections and keys, a cache of parsed files, and
// rewrites that keep every other line.
#include "profile.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "ascii_text.h"
#include "file_lock.h"
#include "files.h"
#include "paths.h"
#include "user_interface.h"

namespace platform {
namespace {

constexpr std::size_t kMaxCachedFiles = 32;      // parsed files kept at once
constexpr unsigned kOthersMayNotWrite = 022;     // configuration no one but its owner may change
constexpr unsigned kNewConfigFolderMode = 0700;  // the configuration folder when it is made
constexpr unsigned kNewConfigFileMode = 0600;    // a file made in the configuration folder
constexpr const char* kLockFailureCaption = "KELVO: Settings";

struct ProfileKey {
  std::string name;
  std::string value;
  std::size_t line = 0;
};

struct ProfileSection {
  std::string name;
  std::size_t header_line = 0;
  std::size_t end_line = 0;  // first line after the section
  std::vector<ProfileKey> keys;
  std::unordered_map<std::string, std::size_t> first_key;  // lower-case name -> index in keys
};

struct ParsedProfile {
  std::vector<std::string> lines;  // without line ends
  std::vector<ProfileSection> sections;
  std::unordered_map<std::string, std::size_t> first_section;  // lower-case name -> index

  const ProfileSection* find_section(std::string_view name) const {
    auto it = first_section.find(lower_ascii(name));
    return it == first_section.end() ? nullptr : &sections[it->second];
  }
  const ProfileKey* find_key(std::string_view section, std::string_view key) const {
    const ProfileSection* found = find_section(section);
    if (found == nullptr) return nullptr;
    auto it = found->first_key.find(lower_ascii(key));
    return it == found->first_key.end() ? nullptr : &found->keys[it->second];
  }
};

std::uint64_t parse_count = 0;

std::string_view strip_quotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

void index_lines(ParsedProfile& profile) {
  ++parse_count;
  profile.sections.clear();
  profile.first_section.clear();
  ProfileSection* current = nullptr;
  for (std::size_t i = 0; i < profile.lines.size(); ++i) {
    std::string_view text = trim_blanks(profile.lines[i]);
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      std::size_t close = text.find(']');
      if (close == std::string_view::npos) continue;  // not a header: skipped
      if (current != nullptr) current->end_line = i;
      ProfileSection& section = profile.sections.emplace_back();
      section.name = trim_blanks(text.substr(1, close - 1));
      section.header_line = i;
      profile.first_section.emplace(lower_ascii(section.name), profile.sections.size() - 1);
      current = &section;
      continue;
    }
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || current == nullptr) continue;
    std::string_view name = trim_blanks(text.substr(0, equals));
    if (name.empty()) continue;
    ProfileKey& key = current->keys.emplace_back();
    key.name = name;
    key.value = strip_quotes(trim_blanks(text.substr(equals + 1)));
    key.line = i;
    current->first_key.emplace(lower_ascii(name), current->keys.size() - 1);
  }
  if (current != nullptr) current->end_line = profile.lines.size();
}

// Lines end at CR LF, at LF and at CR alone.
std::shared_ptr<ParsedProfile> parse_profile(std::string_view bytes) {
  auto profile = std::make_shared<ParsedProfile>();
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      profile->lines.emplace_back(bytes.substr(start));
      break;
    }
    profile->lines.emplace_back(bytes.substr(start, end - start));
    bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  index_lines(*profile);
  return profile;
}

// A parsed file is reused while its size, modification time and inode stay: a rewrite by any
// process renames a new file over the old, so even a change within the clock's resolution is seen.
struct CacheEntry {
  FileStatus status;
  std::uint64_t last_use = 0;
  std::shared_ptr<const ParsedProfile> profile;

  bool matches(const FileStatus& now) const { return same_file_version(status, now); }
};

struct ProfileCache {
  std::unordered_map<std::string, CacheEntry> entries;
  std::uint64_t clock = 0;

  void store(const std::string& path, const FileStatus& status,
             std::shared_ptr<const ParsedProfile> profile) {
    if (entries.size() >= kMaxCachedFiles && entries.find(path) == entries.end()) {
      auto oldest = std::min_element(
          entries.begin(), entries.end(),
          [](const auto& a, const auto& b) { return a.second.last_use < b.second.last_use; });
      entries.erase(oldest);
    }
    entries[path] = CacheEntry{status, ++clock, std::move(profile)};
  }
};

ProfileCache& cache() {
  static ProfileCache instance;
  return instance;
}

const std::shared_ptr<const ParsedProfile>& empty_profile() {
  static const std::shared_ptr<const ParsedProfile> empty = std::make_shared<ParsedProfile>();
  return empty;
}

bool is_bare_name(std::string_view file) {
  return file.find_first_of("/\\") == std::string_view::npos;
}

// The file a name stands for; empty for an empty name, and for a bare name when there is no
// configuration folder.
std::string resolve_path(std::string_view file) {
  if (file.empty()) return {};
  if (is_bare_name(file)) {
    if (iequals(file, "win.ini")) return win_ini_path();
    std::string folder = config_folder();
    return folder.empty() ? std::string() : join_path(folder, file);
  }
  return to_native_separators(file);
}

// Why the configuration folder may not be used; empty when it may or does not exist yet.
std::string folder_refusal(const std::string& folder) {
  if (folder.empty() || !folder_exists(folder) ||
      is_owned_by_user(folder, OwnedKind::folder, kOthersMayNotWrite))
    return {};
  return "The configuration folder " + folder +
         " belongs to another user or others may write to it; its settings are not used.";
}

// Why a configuration file may not be used; empty when it may or does not exist.
std::string file_refusal(const std::string& path) {
  if (!file_status(path) || is_owned_by_user(path, OwnedKind::regular_file, kOthersMayNotWrite))
    return {};
  return "The settings file " + path +
         " is not a file of yours that only you may change; its settings are not used.";
}

bool is_in_config_folder(const std::string& path) {
  std::string folder = parent_folder(path);
  return !folder.empty() && folder == config_folder();
}

// Why `path` may not be read or written: WIN.INI and the files of the configuration folder, which
// say where the programs the system starts are, must be the user's own and changeable by no one
// else. Empty for every other file.
std::string refusal(const std::string& path) {
  bool in_folder = is_in_config_folder(path);
  if (!in_folder && path != win_ini_path()) return {};
  std::string reason = in_folder ? folder_refusal(parent_folder(path)) : std::string();
  return reason.empty() ? file_refusal(path) : reason;
}

// The parsed file as it is on disk now; an empty profile for a missing or unreadable file, for
// anything but a regular file (a FIFO would block the reader, a device never ends) and for refused
// configuration. A file is checked when it is parsed: whatever is written into it afterwards makes
// it parsed, and checked, anew.
std::shared_ptr<const ParsedProfile> load(const std::string& path) {
  std::optional<FileStatus> status = file_status(path);
  if (!status || !status->is_regular) return empty_profile();
  ProfileCache& files = cache();
  auto it = files.entries.find(path);
  if (it != files.entries.end() && it->second.matches(*status)) {
    it->second.last_use = ++files.clock;
    return it->second.profile;
  }
  if (!refusal(path).empty()) return empty_profile();
  std::string bytes;
  if (!read_whole_file(path, bytes)) return empty_profile();
  std::shared_ptr<const ParsedProfile> parsed = parse_profile(bytes);
  files.store(path, *status, parsed);
  return parsed;
}

// Applies `edit` (which returns false when it changes nothing) to the file as it is on disk and
// writes the result with CRLF ends through a temporary file. The file's lock is held from the read
// to the rename, so that no change another process makes in the meantime is lost; for the same
// reason an edit that changes the file is applied to it read anew under the lock rather than to
// the cached parse. A symbolic link is written through to the regular file it names (and locked
// there); anything that is not a regular file is never written.
template <typename Edit>
bool rewrite(std::string_view file, Edit edit) {
  std::string path = resolve_path(file);
  if (path.empty()) return false;
  bool in_config = is_in_config_folder(path);
  if (in_config && !folder_exists(parent_folder(path)) &&
      !make_folders(parent_folder(path), kNewConfigFolderMode))
    return false;
  if (!refusal(path).empty()) return false;
  std::optional<std::string> target = resolve_links(path);
  if (!target) return false;
  std::optional<FileStatus> status = file_status(*target);
  if (status && !status->is_regular) return false;
  // An edit that changes nothing in the file as it is now (a value written again) takes neither
  // the lock nor a read: the parse is the cached one while the file is the one parsed. A file that
  // is there but cannot be read goes the long way, which refuses it.
  if (std::shared_ptr<const ParsedProfile> now = load(path); !status || now != empty_profile()) {
    ParsedProfile edited = *now;
    if (!edit(edited)) return true;
  }

  std::string folder = parent_folder(*target);
  std::string lock_name = "." + target->substr(file_name_start(*target)) + ".lock";
  FileLock lock(join_path(folder, lock_name), true);
  // Without the lock (a missing folder) the file is read all the same, so that removing from a
  // missing file succeeds without writing anything.
  auto profile = std::make_shared<ParsedProfile>();
  if (file_status(*target)) {
    std::string bytes;
    if (!read_whole_file(*target, bytes)) return false;  // never replace what could not be read
    profile = parse_profile(bytes);
  }
  if (!edit(*profile)) return true;
  if (!lock.held()) {
    if (!lock.failure().empty())
      user_interface().show_message(
          nullptr, kLockFailureCaption,
          "The settings cannot be written to\r\n" + *target + "\r\n" + lock.failure(),
          MessageIcon::Error);
    return false;
  }

  std::string bytes;
  for (const std::string& line : profile->lines) {
    bytes += line;
    bytes += "\r\n";
  }
  if (!replace_file_contents(*target, bytes, in_config ? kNewConfigFileMode : 0666)) return false;
  index_lines(*profile);
  if (std::optional<FileStatus> written = file_status(path)) cache().store(path, *written, profile);
  return true;
}

// A value is one line: a line break in it would start new keys.
std::string_view first_line(std::string_view value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::uint32_t copy_value(std::string_view value, char* buffer, std::uint32_t size) {
  std::size_t length = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

std::uint32_t copy_list(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 1 > size - 1) {
      std::size_t room = size - 2 - std::min<std::size_t>(used, size - 2);
      std::memcpy(buffer + used, name.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, name.data(), name.size());
    used += name.size();
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  return static_cast<std::uint32_t>(used);
}

}  // namespace

std::string config_folder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return join_path(xdg, "kelvo");
  std::string home = home_folder();
  if (home.empty()) return {};
  return join_path(join_path(home, ".config"), "kelvo");
}

std::string win_ini_path() {
  const char* named = getenv("KELVO_WININI");
  if (named != nullptr && *named != '\0') return to_native_separators(named);
  std::string folder = config_folder();
  return folder.empty() ? std::string() : join_path(folder, "win.ini");
}

std::string config_refusal() {
  std::string win_ini = win_ini_path();
  if (win_ini.empty())
    return "There is no configuration folder: HOME is not set and the password database names no "
           "home folder.";
  std::string reason = is_in_config_folder(win_ini) ? folder_refusal(parent_folder(win_ini)) : "";
  return reason.empty() ? file_refusal(win_ini) : reason;
}

std::string profile_read_string(std::string_view file, std::string_view section,
                                std::string_view key, std::string_view default_value) {
  std::shared_ptr<const ParsedProfile> profile = load(resolve_path(file));
  if (const ProfileKey* found = profile->find_key(section, key)) return found->value;
  return std::string(without_trailing_blanks(default_value));
}

std::optional<int> profile_int_of_text(std::string_view text) {
  std::string_view digits = trim_blanks(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Up to one past the int range in magnitude, so that the smallest int is read too.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > kLimit) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

int profile_read_int(std::string_view file, std::string_view section, std::string_view key,
                     int default_value) {
  std::string text = profile_read_string(file, section, key, "");
  if (text.empty()) return default_value;
  return profile_int_of_text(text).value_or(default_value);
}

std::uint32_t profile_get_string(const char* file, const char* section, const char* key,
                                 const char* default_value, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string path = file != nullptr ? std::string(file) : win_ini_path();
  if (section == nullptr) return copy_list(profile_section_names(path), buffer, size);
  if (key == nullptr) return copy_list(profile_key_names(path, section), buffer, size);
  std::string value =
      profile_read_string(path, section, key, default_value != nullptr ? default_value : "");
  return copy_value(value, buffer, size);
}

std::vector<std::string> profile_section_names(std::string_view file) {
  std::shared_ptr<const ParsedProfile> profile = load(resolve_path(file));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < profile->sections.size(); ++i)
    if (profile->find_section(profile->sections[i].name) == &profile->sections[i])
      names.push_back(profile->sections[i].name);
  return names;
}

std::vector<std::string> profile_key_names(std::string_view file, std::string_view section) {
  std::vector<std::string> names;
  for (auto& [name, value] : profile_read_section(file, section)) names.push_back(std::move(name));
  return names;
}

std::vector<std::pair<std::string, std::string>> profile_read_section(std::string_view file,
                                                                      std::string_view section) {
  std::shared_ptr<const ParsedProfile> profile = load(resolve_path(file));
  std::vector<std::pair<std::string, std::string>> pairs;
  const ProfileSection* found = profile->find_section(section);
  if (found == nullptr) return pairs;
  for (std::size_t i = 0; i < found->keys.size(); ++i) {
    const ProfileKey& key = found->keys[i];
    if (found->first_key.at(lower_ascii(key.name)) == i) pairs.emplace_back(key.name, key.value);
  }
  return pairs;
}

bool profile_write_string(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value) {
  std::string_view name = trim_blanks(key);
  std::string_view text = first_line(value);
  return rewrite(file, [&](ParsedProfile& profile) {
    std::string line = std::string(name) + "=" + std::string(text);
    const ProfileSection* found = profile.find_section(section);
    if (found == nullptr) {
      profile.lines.push_back("[" + std::string(section) + "]");
      profile.lines.push_back(std::move(line));
    } else if (const ProfileKey* existing = profile.find_key(section, name)) {
      std::string replaced = existing->name + "=" + std::string(text);
      if (profile.lines[existing->line] == replaced) return false;  // unchanged: no rewrite
      profile.lines[existing->line] = std::move(replaced);
    } else {
      std::size_t at = found->keys.empty() ? found->header_line + 1 : found->keys.back().line + 1;
      profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(at),
                           std::move(line));
    }
    return true;
  });
}

bool profile_delete_key(std::string_view file, std::string_view section, std::string_view key) {
  return rewrite(file, [&](ParsedProfile& profile) {
    const ProfileSection* found = profile.find_section(section);
    if (found == nullptr) return false;
    std::vector<std::size_t> doomed;
    for (const ProfileKey& entry : found->keys)
      if (iequals(entry.name, key)) doomed.push_back(entry.line);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
      profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return !doomed.empty();
  });
}

bool profile_delete_section(std::string_view file, std::string_view section) {
  return rewrite(file, [&](ParsedProfile& profile) {
    const ProfileSection* found = profile.find_section(section);
    if (found == nullptr) return false;
    profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(found->header_line),
                        profile.lines.begin() + static_cast<std::ptrdiff_t>(found->end_line));
    return true;
  });
}

void profile_clear_cache() {
  cache().entries.clear();
}

std::uint64_t profile_parse_count() {
  return parse_count;
}

}  // namespace platform
