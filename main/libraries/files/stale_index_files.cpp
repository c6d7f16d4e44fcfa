// Removing the mass-index files of the data windows at program end.
#include "main/libraries/files/stale_index_files.h"

#include <filesystem>
#include <system_error>

#include "main/engine/support/ini_access.h"
#include "platform/ascii_text.h"

namespace {

// Clears the INI's traces of the mass indexes, then walks the work folder, not its subfolders, and
// removes regular files by name. Nothing is reported to the caller when a step fails.
constexpr const char* kIndexSection = "BUILTINDEXFOR";

bool is_index_file_name(const std::string& name) {
  // The shortest match is "ms.idx", 2 + 4 characters.
  return name.size() >= 6 && platform::iequals(std::string_view(name).substr(0, 2), "ms") &&
         platform::iends_with(name, ".idx");
}

}  // namespace

void delete_stale_index_files(const std::string& work_folder, const char* ini_file) {
  write_string_setting(ini_file, kIndexSection, nullptr, nullptr);
  write_string_setting(ini_file, kMainSection, kIndexSection, nullptr);
  std::error_code error;
  std::filesystem::directory_iterator entry(work_folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    // One file's failure must not end the walk, so it goes into its own variable.
    std::error_code ignored;
    if (entry->is_regular_file(ignored) && is_index_file_name(entry->path().filename().string()))
      std::filesystem::remove(entry->path(), ignored);
  }
}
