// The cache of outside libraries that the data-file library loads by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/modules.h"
#include "platform/win32_error.h"

namespace dorax {

constexpr DWORD kErrorModuleNotFound = 126;  // the last error of a library that did not load

class LibraryCache {
 public:
  static constexpr std::size_t kCapacity = 10;  // libraries kept at most

  LibraryCache() = default;
  ~LibraryCache();
  LibraryCache(const LibraryCache&) = delete;
  LibraryCache& operator=(const LibraryCache&) = delete;

  // With `unload_all`: frees every cached library and answers null. Otherwise answers the cached
  // library whose name equals `name` without regard to case, or loads and caches it. A library that
  // does not load is not cached (a later call tries again) and leaves kErrorModuleNotFound as the
  // last error; a full cache loads nothing and leaves ERROR_NOT_ENOUGH_MEMORY.
  platform::ModuleHandle LoadCachedLibrary(const char* name, bool unload_all);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    platform::ModuleHandle handle;
    std::string name;
  };
  std::vector<Entry> entries_;
};

}  // namespace dorax
