// Loading an MSL, ISL or CSL library text into the library store.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "main/engine/search/library_store.h"
#include "platform/thread_pool.h"

// Bytes of a library text that one thread reads at least: fewer are not worth another thread.
// Small enough that a block splits into several parts a thread, which the threads take as they
// come free, so that none waits long for the slowest.
constexpr std::size_t kLibraryTextPartBytes = std::size_t{256} << 10;
// Bytes of a library file read at a time, so that a large library never lies in memory whole.
constexpr std::size_t kLibraryTextBlockBytes = std::size_t{16} << 20;

// Appends the records of the file to the store as library 0 or 1. Returns the new total,
// kLibraryFileNotOpened (also for a path that is no regular file), kLibraryUnreadable (no record
// in the file, or a read failed), kLibraryOutOfMemory or kLibraryTooManyPeaks. The file is read
// `block_bytes` (at least 1) at a time.
int load_msl_library(LibraryStore& store, const std::string& path, int library, int ri_column,
                     int reverse_only, std::size_t block_bytes = kLibraryTextBlockBytes);

// Appends the entries of the records of a library text, read in parts of at least
// `least_part_bytes` side by side on the pool, in the order of the text: the same entries and
// record numbers one pass from the start gives. Their peaks lie in blocks appended to `blocks`.
// 0, kLibraryTooManyPeaks (with the entries of the records before the refused one appended) or
// std::bad_alloc.
int read_library_text(std::string_view text, LibraryEntries& entries,
                      LibraryPeakBlocks& blocks, int library, int ri_column, int reverse_only,
                      platform::ThreadPool& pool,
                      std::size_t least_part_bytes = kLibraryTextPartBytes);

// Makes room for `needed` entries. The array grows by half its capacity and at least by
// kLibraryEntryGrowth entries, so that loading n records moves O(n) entries, not O(n^2).
void reserve_library_entries(LibraryEntries& entries, std::size_t needed);
