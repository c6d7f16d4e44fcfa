// The parsed entries of the library files loaded last, kept for the process in the bytes of their
// cache files: a load of a file that is unchanged since (same resolved path, size, modification
// and change times, device and inode) and read with the same RI column decodes them instead of
// parsing the text again. Behind it, the cache files of the user's cache folder keep parsed
// entries across processes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/engine/search/library_store.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/serial_worker.h"

constexpr int kCachedLibraryFiles = 2;  // the target library and the internal-standard library

struct CachedLibraryFile {
  std::string resolved_path;    // the file once every symbolic link is followed
  platform::FileStatus status;  // its size, times, device and inode when parsed
  int ri_column = 0;            // the retention keys were read from this column
  // The entries as parsed (reverse only as the records say), encoded as in the cache file: the
  // bytes encoded after a parse, or else the cache file they were read from, as it is mapped. The
  // entries decoded from them view their peaks in them, so the store holds them as well.
  std::shared_ptr<const void> holder;
  std::string_view bytes;
};

struct LibraryCache {
  std::vector<CachedLibraryFile> files;  // most recently loaded first
  int parses = 0;  // library texts parsed by loads through the cache (cache-file reads are none)
  // Writes the cache files of parsed libraries beside what follows their loads (the searches), in
  // the order of the loads; made by the first write, and gone, once every write is done, with the
  // cache.
  std::unique_ptr<platform::SerialWorker> writer;
};

// The program-wide cache of the loads through library_request.
LibraryCache& engine_library_cache();

// Returns once the cache files of the loads so far are written.
void finish_cache_file_writes(LibraryCache& cache);

// load_msl_library through the cache: appends the file's entries to the store as library 0 or 1,
// decoded from the process cache or from the cache file when the file is unchanged, else
// parsed (and kept in both when the parse succeeded and the file did not change while it was
// read; the cache file is written beside what follows). Same results as load_msl_library.
int load_library_cached(LibraryStore& store, LibraryCache& cache, const std::string& path,
                        int library, int ri_column, int reverse_only);
