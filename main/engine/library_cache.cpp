// Loading library files through the process's cache of parsed entries.
#include "main/engine/library_cache.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "main/engine/library_loader.h"
#include "platform/files.h"

namespace {

struct FileIdentity {
  std::string resolved_path;
  platform::FileStatus status;
};

// The regular file the path names, or nothing (the loader then gives its own code).
std::optional<FileIdentity> identify(const std::string& path) {
  std::optional<std::string> resolved = platform::resolve_links(path);
  if (!resolved) return std::nullopt;
  std::optional<platform::FileStatus> status = platform::file_status(*resolved);
  if (!status || !status->is_regular) return std::nullopt;
  return FileIdentity{std::move(*resolved), *status};
}

bool matches(const CachedLibraryFile& file, const FileIdentity& id, int ri_column) {
  return file.resolved_path == id.resolved_path &&
         platform::same_file_version(file.status, id.status) && file.ri_column == ri_column;
}

// Marks the entries from `first` on as library `library`, all reverse only with the switch on.
void set_library(LibraryStore& store, std::size_t first, int library, int reverse_only) {
  for (std::size_t i = first; i < store.entries.size(); ++i) {
    store.entries[i].library = library;
    if (reverse_only) store.entries[i].reverse_only = 1;
  }
}

// Appends the cached entries, growing the array in the loader's steps of kLibraryEntryGrowth.
int append_cached(LibraryStore& store, const CachedLibraryFile& file, int library,
                  int reverse_only) {
  auto& entries = store.entries;
  const std::size_t first = entries.size();
  const std::size_t needed = first + file.entries.size();
  if (needed > entries.capacity()) {
    const std::size_t growth = kLibraryEntryGrowth;
    entries.reserve(entries.capacity() +
                    (needed - entries.capacity() + growth - 1) / growth * growth);
  }
  entries.insert(entries.end(), file.entries.begin(), file.entries.end());
  set_library(store, first, library, reverse_only);
  return store.total();
}

// Keeps the entries parsed from `first` on, unless the file changed while it was read.
void keep_parsed(LibraryCache& cache, const FileIdentity& id, int ri_column,
                 const LibraryStore& store, std::size_t first, const std::string& path) {
  std::optional<FileIdentity> after = identify(path);
  if (!after || after->resolved_path != id.resolved_path ||
      !platform::same_file_version(after->status, id.status))
    return;
  CachedLibraryFile file;
  file.resolved_path = id.resolved_path;
  file.status = id.status;
  file.ri_column = ri_column;
  try {
    file.entries.assign(store.entries.begin() + static_cast<std::ptrdiff_t>(first),
                        store.entries.end());
    auto& files = cache.files;
    if (files.size() >= kCachedLibraryFiles) files.pop_back();
    files.insert(files.begin(), std::move(file));
  } catch (const std::bad_alloc&) {
    // The load itself succeeded; without room for a copy the next load parses again.
  }
}

}  // namespace

int load_library_cached(LibraryStore& store, LibraryCache& cache, const std::string& path,
                        int library, int ri_column, int reverse_only) {
  std::optional<FileIdentity> id = identify(path);
  auto& files = cache.files;
  if (id) {
    auto hit = std::find_if(files.begin(), files.end(), [&](const CachedLibraryFile& file) {
      return matches(file, *id, ri_column);
    });
    if (hit != files.end()) {
      std::rotate(files.begin(), hit, hit + 1);
      return append_cached(store, files.front(), library, reverse_only);
    }
    // Whatever was kept of this file is out of date.
    std::erase_if(files, [&](const CachedLibraryFile& file) {
      return file.resolved_path == id->resolved_path;
    });
  }

  // Parsed without the reverse-only switch, so that the kept entries say what the records say.
  ++cache.parses;
  const std::size_t first = store.entries.size();
  const int result = load_msl_library(store, path, library, ri_column, 0);
  if (result >= 0 && id) keep_parsed(cache, *id, ri_column, store, first, path);
  set_library(store, first, library, reverse_only);
  return result;
}
