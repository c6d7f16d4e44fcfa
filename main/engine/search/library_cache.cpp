// Loading library files through the process's cache of parsed entries.
#include "main/engine/search/library_cache.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "main/engine/search/library_cache_file.h"
#include "main/engine/search/library_loader.h"
#include "platform/files.h"
#include "platform/thread_pool.h"

namespace {

using FileIdentity = LibraryFileIdentity;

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

// Appends the entries of the cache bytes of `file`, made for the file as it is now, growing the
// array as the loader does, and holds the bytes their peaks lie in; false, with the store as it
// was, when the bytes do not hold them.
bool append_decoded(LibraryStore& store, const CachedLibraryFile& file, const FileIdentity& id,
                    int ri_column, int library, int reverse_only) {
  const std::size_t first = store.entries.size();
  store.peak_blocks.reserve(store.peak_blocks.size() + 1);
  if (!decode_library_cache(file.bytes, id, ri_column, store.entries)) return false;
  store.peak_blocks.push_back(file.holder);
  set_library(store, first, library, reverse_only);
  return true;
}

// Puts the file first in the cache, pushing out the one loaded longest ago.
void remember(LibraryCache& cache, CachedLibraryFile file) {
  auto& files = cache.files;
  if (files.size() >= kCachedLibraryFiles) files.pop_back();
  files.insert(files.begin(), std::move(file));
}

CachedLibraryFile cached_file(const FileIdentity& id, int ri_column) {
  CachedLibraryFile file;
  file.resolved_path = id.resolved_path;
  file.status = id.status;
  file.ri_column = ri_column;
  return file;
}

// Appends the entries of the file's cache file in the user's cache folder and keeps the file, as
// mapped, in the process cache; false, with the store as it was, when there is no such file that
// fits the library file as it is now, or no room for its entries.
bool load_cache_file(LibraryStore& store, LibraryCache& cache, const FileIdentity& id,
                     int ri_column, int library, int reverse_only) {
  std::optional<platform::MappedFile> mapped = map_library_cache_file(id, ri_column);
  if (!mapped) return false;
  try {
    CachedLibraryFile file = cached_file(id, ri_column);
    auto held = std::make_shared<const platform::MappedFile>(std::move(*mapped));
    file.bytes = held->bytes();
    file.holder = std::move(held);
    if (!append_decoded(store, file, id, ri_column, library, reverse_only)) return false;
    remember(cache, std::move(file));
  } catch (const std::bad_alloc&) {
    return false;  // the library is parsed instead, as without a cache file
  }
  return true;
}

// Keeps the entries parsed from `first` on, whose peaks lie in the blocks from `first_block` on,
// in the cache file and in the process cache, unless the file changed while it was read. The
// entries' peaks are then those of the encoded bytes, and the parse's blocks are given up, so that
// the peaks are not held twice.
void keep_parsed(LibraryCache& cache, const FileIdentity& id, int ri_column, LibraryStore& store,
                 std::size_t first, std::size_t first_block, const std::string& path) {
  std::optional<FileIdentity> after = identify(path);
  if (!after || after->resolved_path != id.resolved_path ||
      !platform::same_file_version(after->status, id.status))
    return;
  const std::span<LibraryEntry> parsed(store.entries.begin() + static_cast<std::ptrdiff_t>(first),
                                       store.entries.end());
  try {
    auto bytes =
        std::make_shared<const EncodedLibraryCache>(encode_library_cache(id, ri_column, parsed));
    auto& blocks = store.peak_blocks;
    blocks.push_back(bytes);
    view_encoded_peaks(*bytes, id, parsed);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(first_block), blocks.end() - 1);
    if (!cache.writer)
      cache.writer =
          std::make_unique<platform::SerialWorker>(platform::configured_thread_count() > 1);
    // A cache file that cannot be written only means that the next process parses again.
    cache.writer->post(
        [id, ri_column, bytes] { write_library_cache_file(id, ri_column, bytes->bytes()); });
    CachedLibraryFile file = cached_file(id, ri_column);
    file.bytes = bytes->bytes();
    file.holder = std::move(bytes);
    remember(cache, std::move(file));
  } catch (const std::bad_alloc&) {
    // The load itself succeeded; without room for the bytes the next load parses again.
  }
}

}  // namespace

void finish_cache_file_writes(LibraryCache& cache) {
  cache.writer.reset();  // runs the writes still queued
}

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
      if (append_decoded(store, files.front(), *id, ri_column, library, reverse_only))
        return store.total();
    }
    // Whatever was kept of this file is out of date.
    std::erase_if(files, [&](const CachedLibraryFile& file) {
      return file.resolved_path == id->resolved_path;
    });
    if (load_cache_file(store, cache, *id, ri_column, library, reverse_only)) return store.total();
  }

  // Parsed without the reverse-only switch, so that the kept entries say what the records say.
  ++cache.parses;
  const std::size_t first = store.entries.size();
  const std::size_t first_block = store.peak_blocks.size();
  const int result = load_msl_library(store, path, library, ri_column, 0);
  if (result >= 0 && id) keep_parsed(cache, *id, ri_column, store, first, first_block, path);
  set_library(store, first, library, reverse_only);
  return result;
}
