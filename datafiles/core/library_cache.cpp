// The library cache: at most ten outside libraries, found again by name without regard to case.
#include "datafiles/core/library_cache.h"

#include "platform/ascii_text.h"

namespace dorax {

// Loads an outside library on the first request for its name and answers later ones from a list
// the cache owns, so freeing the list or destroying the cache ends the use of handles already
// given out.
LibraryCache::~LibraryCache() {
  LoadCachedLibrary(nullptr, true);
}

platform::ModuleHandle LibraryCache::LoadCachedLibrary(const char* name, bool unload_all) {
  if (unload_all) {
    for (const Entry& entry : entries_) platform::free_module(entry.handle);
    entries_.clear();
    return nullptr;
  }
  if (name == nullptr) {
    SetLastError(kErrorModuleNotFound);
    return nullptr;
  }
  for (const Entry& entry : entries_)
    if (platform::iequals(entry.name, name)) return entry.handle;
  // Checked after the search, so a full cache still answers the names it holds.
  if (entries_.size() >= kCapacity) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  platform::ModuleHandle handle = platform::load_module(name);
  if (handle == nullptr) {
    SetLastError(kErrorModuleNotFound);
    return nullptr;
  }
  entries_.push_back({handle, name});
  return handle;
}

}  // namespace dorax
