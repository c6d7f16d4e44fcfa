// Storing and reading back the libraries chosen for the outside search.
#include "jobs/dialogs/selected_user_libs.h"

#include <algorithm>
#include <map>
#include <optional>

#include "jobs/services/library_list.h"
#include "jobs/services/search_locator.h"
#include "outside/search/vornms32.h"
#include "platform/ascii_text.h"
#include "platform/profile.h"

namespace brenix {
namespace {

constexpr const char* kSection = "SelectedUsersLibs";
constexpr const char* kCountKey = "NUserLibs";
constexpr std::string_view kKeyPrefix = "SELUSERLIBS";
constexpr std::string_view kSeparator = "//";
constexpr std::size_t kMaxValueLength = 260;   // longest value a key holds or is read with
constexpr std::size_t kMaxLibDirLength = 260;  // longest library folder read from PATHTOMAINLIB

std::string list_key(int number) {
  return std::string(kKeyPrefix) + std::to_string(number);
}

// The number of a list key as "SELUSERLIBS%d" writes it (no sign, no leading zero), or nothing.
std::optional<int> list_key_number(std::string_view key) {
  if (key.size() <= kKeyPrefix.size() || !platform::istarts_with(key, kKeyPrefix))
    return std::nullopt;
  std::string_view digits = key.substr(kKeyPrefix.size());
  if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The values of the list keys numbered below `count`, in key order. Only keys present are visited,
// so a huge stored count costs nothing; a missing key reads as empty and adds nothing.
std::map<int, std::string> stored_list_values(std::string_view ini_file, int count) {
  std::map<int, std::string> values;
  for (auto& [key, value] : platform::profile_read_section(ini_file, kSection)) {
    std::optional<int> number = list_key_number(key);
    if (number && *number < count) values.emplace(*number, std::move(value));
  }
  return values;
}

}  // namespace

bool IsChosenLibrary(std::string_view lib_dir, std::string_view name) {
  std::string folder = std::string(lib_dir) + std::string(name);
  int kind = platform::iequals(name, "MAINLIB")  ? kMainLibraryKind
             : platform::iequals(name, "REPLIB") ? kReplicatesLibraryKind
                                                 : kUserLibraryKind;
  if (IsLibraryDir(folder, kind) != 0) return true;
  // A folder with the main or replicates name may still hold a user library.
  return kind != kUserLibraryKind && IsLibraryDir(folder, kUserLibraryKind) != 0;
}

int SaveSelectedUserLibs(int count, const SelectedUserLibs& names, std::string_view ini_file) {
  count = std::clamp(count, 0, kMaxSelectedUserLibs);
  int old_keys = platform::profile_read_int(ini_file, kSection, kCountKey, 1);
  bool written = true;
  for (const auto& [number, value] : stored_list_values(ini_file, old_keys))
    written = platform::profile_delete_key(ini_file, kSection, list_key(number)) && written;

  std::string text;
  int keys = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& name = names[i];
    // Reading splits at "//" and cuts values to 260 characters: such a name would come back as
    // other names.
    if (name.find('/') != std::string::npos || name.size() + kSeparator.size() > kMaxValueLength)
      continue;
    // The next "//" and name must leave the key below 260 characters.
    if (!text.empty() && text.size() + name.size() + 3 > kMaxValueLength) {
      written =
          platform::profile_write_string(ini_file, kSection, list_key(keys++), text) && written;
      text.clear();
    }
    text += kSeparator;
    text += name;
  }
  if (!text.empty())
    written = platform::profile_write_string(ini_file, kSection, list_key(keys++), text) && written;
  written = platform::profile_write_string(ini_file, kSection, kCountKey, std::to_string(keys)) &&
            written;
  return written ? count : -1;
}

int LoadSelectedUserLibs(SelectedUserLibs& names, std::string_view ini_file) {
  std::string lib_dir = platform::profile_read_string(ini_file, "VORNMS", "PATHTOMAINLIB", "");
  if (lib_dir.size() > kMaxLibDirLength) lib_dir.resize(kMaxLibDirLength);
  if (!lib_dir.empty() && lib_dir.back() != '/' && lib_dir.back() != '\\') lib_dir += '/';

  std::string text;
  int keys = platform::profile_read_int(ini_file, kSection, kCountKey, 1);
  for (const auto& [number, value] : stored_list_values(ini_file, keys))
    text += std::string_view(value).substr(0, kMaxValueLength);

  for (std::string& name : names) name.clear();
  int kept = 0;
  std::size_t begin = text.find(kSeparator);
  for (int taken = 0; begin != std::string::npos && taken < kMaxSelectedUserLibs; ++taken) {
    begin += kSeparator.size();
    std::size_t end = text.find(kSeparator, begin);
    std::string_view name = std::string_view(text).substr(begin, end - begin);
    if (IsChosenLibrary(lib_dir, name)) names[kept++] = std::string(name);
    begin = end;
  }
  return kept;
}

LibraryShelf::~LibraryShelf() = default;

int LibraryShelf::load(SelectedUserLibs& names, const std::string& ini_file) const {
  return LoadSelectedUserLibs(names, ini_file);
}

int LibraryShelf::save(int count, const SelectedUserLibs& names,
                       const std::string& ini_file) const {
  return SaveSelectedUserLibs(count, names, ini_file);
}

bool LibraryShelf::is_library(const std::string& lib_dir, const std::string& name) const {
  return IsChosenLibrary(lib_dir, name);
}

int LibraryShelf::resolve(char* path, int* kind) const {
  return GetPathVORNMSLib(path, kind);
}

int LibraryShelf::spectra_count(const std::string& folder) const {
  return vornms_spectra_count(folder.c_str());
}

const LibraryShelf& library_shelf() {
  static const LibraryShelf shelf;
  return shelf;
}

}  // namespace brenix
