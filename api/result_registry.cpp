// The registry of result files by handle.
#include "api/result_registry.h"

#include <optional>

#include "platform/paths.h"

namespace kelvo2 {

namespace {

// Opens result files and hands them out by number. The path is resolved first and compared with
// the open entries, so the same file gets the same handle again; only a new one adds an entry. The
// map owns the files, so a pointer from file is valid only until its entry is closed.
constexpr int kNotOpened = -1;

}  // namespace

ResultFileRegistry::~ResultFileRegistry() {
  close_all();
}

int ResultFileRegistry::open(int* handle, const char* path) {
  if (handle == nullptr || path == nullptr) return kNotOpened;
  std::optional<std::string> found = platform::find_path_nocase(path);
  if (!found) return kNotOpened;
  for (auto& [number, entry] : entries_) {
    if (entry.path != *found) continue;
    // An entry whose file is no longer open is reopened under its old handle.
    if (!entry.file->IsOpenFile(*found) && !entry.file->OpenFileReadOnly(*found)) return kNotOpened;
    *handle = number;
    return entry.file->GetRecordCount();
  }
  auto file = std::make_unique<brenix::CResultMS>();
  if (!file->OpenFileReadOnly(*found)) return kNotOpened;
  const int count = file->GetRecordCount();
  // The counter moves only after a successful open; the first handle is 1.
  entries_.emplace(++counter_, Entry{*found, std::move(file)});
  *handle = counter_;
  return count;
}

bool ResultFileRegistry::close(int handle) {
  auto entry = entries_.find(handle);
  if (entry == entries_.end()) return false;
  entry->second.file->CloseFile();
  entries_.erase(entry);
  return true;
}

void ResultFileRegistry::close_all() {
  if (entries_.empty()) return;
  entries_.clear();
  counter_ = 0;
}

brenix::CResultMS* ResultFileRegistry::file(int handle) {
  auto entry = entries_.find(handle);
  return entry != entries_.end() ? entry->second.file.get() : nullptr;
}

ResultFileRegistry& result_file_registry() {
  static ResultFileRegistry registry;
  return registry;
}

}  // namespace kelvo2
