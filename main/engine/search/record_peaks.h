// The peak pairs of a library record as read, and the entry's peak list made of them.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/search/library_store.h"

// A pair of a record's peak list as read.
struct LibraryPeakPair {
  int mz;
  double abundance;
};

// Merges equal m/z, keeps up to `max_peaks` peaks of m/z >= `lowest_mz`, largest first, scaled so
// that the largest is 999, and appends them to `peaks` (the entry's peaks are left to the caller,
// who knows where they will lie); sets the entry's smallest abundance. Returns 1, or 0 when no
// usable peak is left (none is appended). `pairs` serves as room for the work and is left in no
// particular order.
int build_library_entry(std::vector<LibraryPeakPair>& pairs, LibraryEntry* entry,
                        std::vector<LibraryPeak>& peaks, int max_peaks, int lowest_mz);

// The pairs of one record, gathered as the loader reads them. While the m/z rise and the
// abundances are whole numbers below 2^47, as in nearly every text, each pair is kept as one
// integer that sorts by abundance and then by m/z, with nothing to merge; the first pair that
// breaks the rule turns them into pairs.
class RecordPeaks {
 public:
  // Adds the pair of a whole m/z and a whole abundance.
  void add(int mz, std::int64_t abundance) {
    if (keyed_) {
      if ((keys_.empty() || mz > last_mz_) && has_key(mz, abundance)) {
        keys_.push_back(key_of(mz, abundance));
        last_mz_ = mz;
        return;
      }
      spill_keys();
    }
    pairs_.push_back({mz, static_cast<double>(abundance)});
  }
  std::size_t size() const { return keyed_ ? keys_.size() : pairs_.size(); }
  // The entry's peaks, as build_library_entry makes them of the pairs added, appended to `peaks`;
  // empties the record.
  int build(LibraryEntry* entry, std::vector<LibraryPeak>& peaks, int max_peaks, int lowest_mz);
  // Forgets the pairs, keeping their room for the next record.
  void clear();

  // Pairs of whole abundances below 2^47 and m/z of 16 bits are sorted as one integer each,
  // abundance above m/z inverted, several times faster than pairs.
  static constexpr int kMzBits = 16;
  static constexpr std::uint64_t kMzMask = (std::uint64_t{1} << kMzBits) - 1;
  static constexpr std::int64_t kKeyedAbundances = std::int64_t{1} << (64 - kMzBits - 1);
  static constexpr bool has_key(std::int64_t mz, std::int64_t abundance) {
    return mz >= 0 && static_cast<std::uint64_t>(mz) <= kMzMask && abundance >= 0 &&
           abundance < kKeyedAbundances;
  }
  static constexpr std::uint64_t key_of(std::int64_t mz, std::int64_t abundance) {
    return static_cast<std::uint64_t>(abundance) << kMzBits |
           (kMzMask - static_cast<std::uint64_t>(mz));
  }

 private:
  void spill_keys();

  std::vector<std::uint64_t> keys_;
  std::vector<LibraryPeakPair> pairs_;
  int last_mz_ = 0;
  bool keyed_ = true;
};
