// The run's result files under temporary names beside the data file, and putting them in place.
#include "main/engine/pending_results.h"

#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

constexpr const char* kExtensions[] = {"ELU", "RES", "FIN"};

// ".RUN1.ELU.": how every temporary name of one result of the base name RUN1 begins; the
// platform's temp-file creation adds a random ending. Hidden, and never the name of a result.
std::string temporary_prefix(const std::string& stem, const char* extension) {
  return "." + stem + "." + extension + ".";
}

void remove_file(const std::string& path) {
  std::error_code error;
  if (!path.empty()) std::filesystem::remove(path, error);
}

// Removes the files of `folder` that bear a temporary name of `stem`: what a run of this base name
// that died left behind. Files of other base names are left alone.
void remove_stale_temporaries(const std::string& folder, const std::string& stem) {
  std::vector<std::string> stale;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    bool ours = false;
    for (const char* extension : kExtensions)
      ours = ours || name.starts_with(temporary_prefix(stem, extension));
    std::error_code kind_error;
    if (ours && entry->symlink_status(kind_error).type() == std::filesystem::file_type::regular)
      stale.push_back(entry->path().string());
  }
  for (const std::string& path : stale) remove_file(path);
}

}  // namespace

PendingResults::~PendingResults() {
  for (const std::string& path : temporary_) remove_file(path);
}

bool PendingResults::create(const std::string& base) {
  const std::string parent = platform::parent_folder(base);
  const std::string folder = parent.empty() ? "." : parent;
  const std::string stem = base.substr(platform::file_name_start(base));
  remove_stale_temporaries(folder, stem);
  for (int kind = 0; kind < kKinds; ++kind) {
    final_[kind] = base + "." + kExtensions[kind];
    std::optional<std::string> made =
        platform::make_temp_file(folder, temporary_prefix(stem, kExtensions[kind]));
    if (!made) return false;
    temporary_[kind] = *made;
  }
  return true;
}

bool PendingResults::put_in_place(bool with_final_results) {
  try {
    std::string elu, fin;
    if (!platform::read_whole_file(temporary_[kElu], elu)) return false;
    if (with_final_results && !platform::read_whole_file(temporary_[kFin], fin)) return false;
    // The previous component file comes back when the final results cannot follow the new one.
    std::optional<std::string> previous;
    if (with_final_results && platform::file_exists(final_[kElu])) {
      previous.emplace();
      if (!platform::read_whole_file(final_[kElu], *previous)) return false;
    }
    if (!platform::replace_file_contents(final_[kElu], elu)) return false;
    if (!with_final_results || platform::replace_file_contents(final_[kFin], fin)) return true;
    if (previous)
      platform::replace_file_contents(final_[kElu], *previous);
    else
      remove_file(final_[kElu]);
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void PendingResults::keep_hits() {
  std::optional<platform::FileStatus> status = platform::file_status(temporary_[kRes]);
  if (!status || status->size == 0) return;
  std::error_code error;
  std::filesystem::rename(temporary_[kRes], final_[kRes], error);
  if (!error) temporary_[kRes].clear();
}
