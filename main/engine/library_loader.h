// Loading an MSL, ISL or CSL library text into the library store.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "main/engine/library_store.h"

// A record as read, before it becomes an entry.
struct LibraryWorkRecord {
  struct Pair {
    int mz;
    double abundance;
  };
  std::vector<Pair> pairs;
  LibraryEntry fields;  // everything but the peaks
};

// Appends the records of the file to the store as library 0 or 1. Returns the new total,
// kLibraryFileNotOpened (also for a path that is no regular file), kLibraryUnreadable (no record
// in the file, or a read failed), kLibraryOutOfMemory or kLibraryTooManyPeaks.
int load_msl_library(LibraryStore& store, const std::string& path, int library, int ri_column,
                     int reverse_only);

// Merges equal m/z, keeps up to `max_peaks` peaks of m/z >= `lowest_mz`, largest first, scaled so
// that the largest is 999. Returns 1, or 0 when no usable peak is left (the entry has no peaks).
// `pairs` is left merged and ordered by abundance.
int build_library_entry(std::vector<LibraryWorkRecord::Pair>& pairs, LibraryEntry* entry,
                        int max_peaks, int lowest_mz);

// Makes room for `needed` entries. The array grows by half its capacity and at least by
// kLibraryEntryGrowth entries, so that loading n records moves O(n) entries, not O(n^2).
void reserve_library_entries(std::vector<LibraryEntry>& entries, std::size_t needed);
