// The library store's requests: load, search, an entry's spectrum, information, similarity and
// peaks, and freeing everything.
#include "main/engine/search/library_store.h"

#include <algorithm>
#include <new>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/search/library_cache.h"
#include "main/engine/search/library_search.h"
#include "main/engine/search/search_hit_list.h"

namespace {

constexpr int kScreenedPeaks = 4;         // peaks after which a poor similarity gives up
constexpr double kLeastSimilarity = 0.2;  // below it the similarity is 0
constexpr int kSimilarityScale = 10000;

int load_library(LibraryStore& store, const std::int32_t* ri_column, int reverse_only,
                 const char* path) {
  // The null test comes before any change, so a refused call leaves the store as it was.
  if (path == nullptr) return kLibraryFileNotOpened;
  // An empty first path marks a store without a library; from then on every load goes to slot 1,
  // the second library.
  bool first = store.library_paths[0].empty();
  int library = first ? 0 : 1;
  store.library_paths[library] = path;
  // The index describes the entries present when it was built, so it must go before the entry
  // array changes.
  store.screen_index.clear();
  int result = load_library_cached(store, engine_library_cache(), path, library,
                                   ri_column != nullptr ? *ri_column : 0, reverse_only);
  // A first load's total is also the row where a second library begins. A negative code must not
  // become that offset, so it is only returned.
  if (first && result > 0) store.first_library_count = result;
  return result;
}

// The absolute row: relative to the second library when `path` names it.
int absolute_row(const LibraryStore& store, int row, const char* path) {
  // A null path, or one that differs from the second library's, leaves the row counted from the
  // start of the array. With 1200 entries in the first library, row 5 with the second path becomes
  // 1205.
  const std::string& second = store.library_paths[1];
  if (path != nullptr && !second.empty() && second == path) return row + store.first_library_count;
  return row;
}

// Operations 6 and 7 count rows from the second library whenever one is loaded.
int second_library_row(const LibraryStore& store, int row) {
  return store.library_paths[1].empty() ? row : row + store.first_library_count;
}

// Tests an absolute row, so any library offset has to be added beforehand.
bool valid_row(const LibraryStore& store, int row) {
  return row >= 0 && row < store.total();
}

int entry_spectrum(const LibraryStore& store, int row, std::int16_t* spectrum, int length) {
  if (!valid_row(store, row)) return kLibrarySpectrumRowInvalid;
  // The clamp keeps a negative length from giving the fill an end before its start.
  std::fill(spectrum, spectrum + std::max(length, 0), std::int16_t{0});
  for (const LibraryPeak& peak : store.entries[row].peaks)
    if (peak.mz < length) spectrum[peak.mz] = peak.abundance;
  return 0;
}

int entry_information(const LibraryStore& store, int row, LibraryEntryInfo* info) {
  if (!valid_row(store, row)) return kLibraryInfoRowInvalid;
  const LibraryEntry& entry = store.entries[row];
  info->text_position = entry.text_position;
  // The pointer borrows the store's string, so it must be used before a load replaces that path or
  // the store is freed.
  info->library_path = store.library_paths[entry.library].c_str();
  info->second_library = entry.library;
  info->row = row;
  return 0;
}

// The entry's peaks within low <= m/z < high, largest first: the first one sets the scale of the
// spectrum, whose values are capped at the scaled library values. The ratio is given up as 0 when
// it falls below 0.2 after four peaks.
int entry_similarity(const LibraryStore& store, int row, const float* spectrum, int low, int high) {
  if (!valid_row(store, row)) return kLibraryInfoRowInvalid;
  double scale = 0;
  double sum_ly = 0, sum_ll = 0, sum_yy = 0;
  int counted = 0;
  for (const LibraryPeak& peak : store.entries[row].peaks) {
    // The range test also guards the read of the spectrum below, which has no length of its own.
    if (peak.mz < low || peak.mz >= high) continue;
    double l = peak.abundance;
    double y = spectrum[peak.mz];
    if (counted == 0) {
      // Without the entry's largest peak in range there is no scale, so the match ends at 0.
      if (y == 0) return 0;
      scale = y / l;
    }
    // Only excess is cut, since it may come from other substances; a low value still costs
    // similarity. With a first peak of l = 999 and y = 1998 the scale is 2, so y = 1500 at l = 500
    // counts as 1000 and the result is 10000.
    y = std::min(y, scale * l);
    sum_ly += l * y;
    sum_ll += l * l;
    sum_yy += y * y;
    // Tested once, at the fourth peak in range: a ratio that drops to 0.125 later, or with fewer
    // peaks, is still returned as 1250. The product test prevents a division by zero.
    if (++counted == kScreenedPeaks && sum_ll * sum_yy > 0 &&
        sum_ly * sum_ly / (sum_ll * sum_yy) < kLeastSimilarity)
      return 0;
  }
  // Reached with zero sums when no peak lies in range.
  if (sum_ll == 0 || sum_yy == 0) return 0;
  return static_cast<int>(sum_ly * sum_ly / (sum_ll * sum_yy) * kSimilarityScale);
}

int entry_peaks(const LibraryStore& store, int row, LibraryEntryPeakArrays* arrays, int mz_limit) {
  if (!valid_row(store, row)) return kLibrarySpectrumRowInvalid;
  int count = 0;
  int index = 0;
  for (const LibraryPeak& peak : store.entries[row].peaks) {
    // No bounds test is needed while entries keep below kMaxLibraryPeaks, far under the arrays'
    // 2000 slots.
    arrays->mz[index++] = peak.mz;
    if (peak.mz <= mz_limit) arrays->abundance[count++] = peak.abundance;
  }
  return count;
}

void free_store(LibraryStore& store) {
  // Assigning an empty store drops entries, peak blocks, texts, index and paths together, so the
  // next load is a first library again.
  store = LibraryStore();
}

int run_request(LibraryStore& store, int operation, void* record, int row, int a, int b,
                const char* path) {
  // The record is cast by operation alone, so the caller must pass the type that the operation
  // expects.
  switch (operation) {
    case kLibraryLoad:
      return load_library(store, static_cast<const std::int32_t*>(record), row, path);
    case kLibrarySearch:
    case kLibrarySearchAlso: {
      MatchOptions options;
      // Read anew for each search, so a change of scan direction takes effect at the next one.
      options.mass_weighting = uses_mass_weighting(engine_parameters());
      return search_library(store, static_cast<SearchHitList*>(record), a, options);
    }
    case kLibraryEntrySpectrum:
      return entry_spectrum(store, absolute_row(store, row, path),
                            static_cast<std::int16_t*>(record), b);
    case kLibraryEntryInformation:
      return entry_information(store, absolute_row(store, row, path),
                               static_cast<LibraryEntryInfo*>(record));
    case kLibraryFree:
      free_store(store);
      return 0;
    case kLibrarySimilarity:
      return entry_similarity(store, second_library_row(store, row),
                              static_cast<const float*>(record), a, b);
    case kLibraryEntryPeaks:
      return entry_peaks(store, second_library_row(store, row),
                         static_cast<LibraryEntryPeakArrays*>(record), b);
    case kLibraryFirstCount:
      return store.first_library_count;
    default:
      return 0;
  }
}

}  // namespace

int library_request(int operation, void* record, int row, int a, int b, const char* path) {
  try {
    return run_request(engine_library(), operation, record, row, a, b, path);
  } catch (const std::bad_alloc&) {
    // Only a failed allocation becomes a code; other exceptions pass through to the caller.
    return kLibraryOutOfMemory;
  }
}

int get_entry_details(int row, const char* library_path, int ri_column, SearchHit* hit) {
  LibraryEntryInfo info;
  int result = library_request(kLibraryEntryInformation, &info, row, 0, 0, library_path);
  // The hit is untouched when the row is invalid.
  if (result < 0) return result;
  result = read_entry_details(engine_library().texts, info.text_position, hit, info.library_path,
                              info.second_library, ri_column);
  // Both fields are set even when reading the text failed, so the hit still names its entry.
  hit->library_index = info.row;
  hit->library = info.second_library;
  return result;
}
