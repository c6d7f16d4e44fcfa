// Peak lists of library entries: equal m/z merged, ordered by abundance, scaled to 999.
#include "main/engine/search/record_peaks.h"

#include <algorithm>
#include <functional>

namespace {

LibraryPeakPair pair_of_key(std::uint64_t key) {
  return {static_cast<int>(RecordPeaks::kMzMask - (key & RecordPeaks::kMzMask)),
          static_cast<double>(key >> RecordPeaks::kMzBits)};
}

// The key of a pair whose abundance is a whole number; false for a pair that has none.
bool key_of_pair(const LibraryPeakPair& pair, std::uint64_t& key) {
  const double limit = static_cast<double>(RecordPeaks::kKeyedAbundances);
  const std::int64_t whole = pair.abundance >= 0 && pair.abundance < limit
                                 ? static_cast<std::int64_t>(pair.abundance)
                                 : -1;
  if (static_cast<double>(whole) != pair.abundance || !RecordPeaks::has_key(pair.mz, whole))
    return false;
  key = RecordPeaks::key_of(pair.mz, whole);
  return true;
}

// Merges equal m/z, the first of each run taking the sum in the order of the text.
void merge_equal_mz(std::vector<LibraryPeakPair>& pairs) {
  // Stable, so that equal m/z are summed in the order of the text.
  const auto by_mz = [](const auto& a, const auto& b) { return a.mz < b.mz; };
  if (!std::is_sorted(pairs.begin(), pairs.end(), by_mz))
    std::stable_sort(pairs.begin(), pairs.end(), by_mz);
  std::size_t merged = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (merged > 0 && pairs[merged - 1].mz == pairs[i].mz)
      pairs[merged - 1].abundance += pairs[i].abundance;
    else
      pairs[merged++] = pairs[i];
  }
  pairs.resize(merged);
}

// The entry's peaks from `count` merged pairs ordered by abundance, largest first, the i-th given
// by pair_at(i), appended to `peaks`.
template <typename PairAt>
int take_peaks(std::size_t count, PairAt pair_at, LibraryEntry* entry,
               std::vector<LibraryPeak>& peaks, int max_peaks, int lowest_mz) {
  entry->smallest_abundance = 0;
  std::size_t largest = 0;
  while (largest < count && pair_at(largest).mz < lowest_mz) ++largest;
  if (largest == count || pair_at(largest).abundance <= 0) return 0;
  const double base = pair_at(largest).abundance;
  std::size_t usable = 0;
  for (std::size_t i = largest; i < count; ++i) usable += pair_at(i).mz >= lowest_mz ? 1 : 0;
  const std::size_t first = peaks.size();
  peaks.resize(first + std::min(usable, static_cast<std::size_t>(max_peaks)));
  std::size_t next = first;
  for (std::size_t i = largest; next < peaks.size(); ++i) {
    const LibraryPeakPair pair = pair_at(i);
    if (pair.mz < lowest_mz) continue;
    const int abundance =
        std::max(1, static_cast<int>(pair.abundance * kLibraryAbundanceScale / base + 0.5));
    peaks[next++] = {static_cast<std::int16_t>(pair.mz), static_cast<std::int16_t>(abundance)};
  }
  entry->smallest_abundance = peaks.back().abundance;
  return 1;
}

// The peaks of pairs of distinct m/z given by their keys: ordered by key, largest first.
int take_keyed_peaks(std::vector<std::uint64_t>& keys, LibraryEntry* entry,
                     std::vector<LibraryPeak>& peaks, int max_peaks, int lowest_mz) {
  std::sort(keys.begin(), keys.end(), std::greater<>());
  return take_peaks(
      keys.size(), [&](std::size_t i) { return pair_of_key(keys[i]); }, entry, peaks, max_peaks,
      lowest_mz);
}

}  // namespace

int build_library_entry(std::vector<LibraryPeakPair>& pairs, LibraryEntry* entry,
                        std::vector<LibraryPeak>& peaks, int max_peaks, int lowest_mz) {
  merge_equal_mz(pairs);
  thread_local std::vector<std::uint64_t> keys;
  keys.resize(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (key_of_pair(pairs[i], keys[i])) continue;
    // Largest first, equal abundances by m/z: the order of the keys.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
      return a.abundance != b.abundance ? a.abundance > b.abundance : a.mz < b.mz;
    });
    return take_peaks(
        pairs.size(), [&](std::size_t k) { return pairs[k]; }, entry, peaks, max_peaks, lowest_mz);
  }
  return take_keyed_peaks(keys, entry, peaks, max_peaks, lowest_mz);
}

int RecordPeaks::build(LibraryEntry* entry, std::vector<LibraryPeak>& peaks, int max_peaks,
                       int lowest_mz) {
  const int built = keyed_ ? take_keyed_peaks(keys_, entry, peaks, max_peaks, lowest_mz)
                           : build_library_entry(pairs_, entry, peaks, max_peaks, lowest_mz);
  clear();
  return built;
}

void RecordPeaks::clear() {
  keys_.clear();
  pairs_.clear();
  keyed_ = true;
}

void RecordPeaks::spill_keys() {
  for (std::uint64_t key : keys_) pairs_.push_back(pair_of_key(key));
  keys_.clear();
  keyed_ = false;
}
