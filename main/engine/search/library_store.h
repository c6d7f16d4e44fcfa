// The engine's in-memory reference libraries: the target library and an optional second library
// held back to back in one entry array, reached through library_request.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/engine/search/library_entries.h"
#include "main/engine/search/library_entry_text.h"
#include "main/engine/search/search_index.h"

constexpr int kLibraryEntryGrowth = 500;  // entries the array grows by when it is full
constexpr int kMaxLibraryPeaks = 600;     // a record keeping this many peaks or more is refused
constexpr int kLowestLibraryMz = 2;       // smaller m/z are left out of an entry
constexpr int kLibraryAbundanceScale = 999;
constexpr int kEntryPeakArrayLength = 2000;  // m/z and abundance slots of operation 7

// Codes of the library store.
constexpr int kLibraryFileNotOpened = -1;
constexpr int kLibraryOutOfMemory = -5;
constexpr int kLibraryTooManyPeaks = -19;
constexpr int kLibraryUnreadable = -20;  // the library holds no record, or a read failed
constexpr int kLibrarySpectrumRowInvalid = -22;
constexpr int kLibraryInfoRowInvalid = -25;

// The operations of library_request.
enum LibraryOperation : int {
  kLibraryLoad = 0,
  kLibrarySearch = 1,
  kLibrarySearchAlso = 2,  // the same search as 1
  kLibraryEntrySpectrum = 3,
  kLibraryEntryInformation = 4,
  kLibraryFree = 5,
  kLibrarySimilarity = 6,
  kLibraryEntryPeaks = 7,
  kLibraryFirstCount = 8,
};

struct LibraryPeak {
  std::int16_t mz = 0;
  std::int16_t abundance = 0;  // 1..999
};

// An entry's peaks, which lie in a block of memory kept with the entries (LibraryPeakBlocks): the
// peaks parsed from a text, or the bytes of a cache file, so that a load need not copy them.
using LibraryPeaks = std::span<const LibraryPeak>;

// Holders of the memory that entries' peaks lie in, of whatever kind; an entry's peaks stay valid
// while the block they lie in is held.
using LibraryPeakBlocks = std::vector<std::shared_ptr<const void>>;

struct LibraryEntry {
  LibraryPeaks peaks;              // at most kMaxLibraryPeaks - 1, largest abundance first
  std::int64_t text_position = 0;  // byte offset of the record's "NAME:" line in its file
  std::int32_t record_number = 0;  // 0-based place of the record in its file
  std::int32_t library = 0;        // 0 first library, 1 second library
  std::int32_t reverse_only = 0;   // 1: matched by the reverse criterion only
  std::int32_t peak_mz = 0;        // "PEAK:" m/z, 0 when absent
  std::int32_t peak_value = 0;     // "PEAK:" abundance x 10, rounded
  std::int32_t rsn_mz = 0;
  std::int32_t smallest_abundance = 0;
  std::uint8_t log = 0;
  std::uint8_t calib = 0;
  float retention_index = 0;
  float retention_window = 0;  // the entry's own RI window, 0 = none
  float retention_time = 0;    // minutes
  float rf = 0;
  float rc = 0;
};

struct LibraryStore {
  LibraryEntries entries;  // capacity grows by kLibraryEntryGrowth
  LibraryPeakBlocks peak_blocks;      // the memory the entries' peaks lie in
  std::int32_t first_library_count = 0;
  std::string library_paths[2];  // first and second library; empty when not loaded
  LibraryEntryTexts texts;       // the library files, kept open while hits read their texts
  SearchIndexSlot screen_index;  // built by the first search, cleared by every load

  std::int32_t total() const { return static_cast<std::int32_t>(entries.size()); }
};

// What operation 4 gives for an entry.
struct LibraryEntryInfo {
  std::int64_t text_position = 0;
  const char* library_path = nullptr;
  std::int32_t second_library = 0;
  std::int32_t row = 0;  // absolute row in the store
};

// The record of operation 7: every peak's m/z, then the abundances of those up to the m/z limit.
struct LibraryEntryPeakArrays {
  std::int16_t mz[kEntryPeakArrayLength];
  float abundance[kEntryPeakArrayLength];
};

struct SearchHit;

// The program-wide store; library_request below is the only door to it.
LibraryStore& engine_library();

// The only door to the program-wide store. The record's meaning depends on the operation:
//   0 load: record = const int32 RI column, row = reverse-only switch, path = the library;
//     gives the new total or a negative code
//   1, 2 search: record = SearchHitList with its query, a = low m/z (b, the run's high m/z, is the
//     one the list carries); gives the hit count
//   3 spectrum: record = int16 array by m/z of length b; path selects the library; 0 or -22
//   4 information: record = LibraryEntryInfo; path selects the library; 0 or -25
//   5 free everything: 0
//   6 similarity: record = float spectrum by m/z, a <= m/z < b; similarity x 10000, or -25
//   7 peaks: record = LibraryEntryPeakArrays, b = m/z limit; the abundance count, or -22
//   8 the first library's entry count
int library_request(int operation, void* record, int row, int a, int b, const char* path);

// Operation 4 followed by read_entry_details: the hit's library index becomes the absolute row and
// its library the second-library flag. The negative code of either step, else 0.
int get_entry_details(int row, const char* library_path, int ri_column, SearchHit* hit);
