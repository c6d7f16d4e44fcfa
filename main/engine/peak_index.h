// The m/z-inverted index of library entries: for every m/z of a search spectrum, the entries with a
// peak there and that peak's abundance, so that a search reaches the peaks at its spectrum's m/z
// values without walking every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct LibraryEntry;

class PeakIndex {
 public:
  static constexpr int kAbundanceBits = 10;  // an entry's abundances are 1..999
  static constexpr std::size_t kMostEntries = std::size_t{1} << (32 - kAbundanceBits);

  // The index of the entries' peaks at m/z 1 up to the search spectrum's length; nothing for more
  // than kMostEntries entries, an abundance outside 1..999 (which no loaded library holds) or
  // want of memory.
  static std::shared_ptr<const PeakIndex> build(std::span<const LibraryEntry> entries);

  std::size_t entry_count() const { return entry_count_; }

  // The peaks at the m/z, in entry order: each the entry's place among the indexed entries and
  // the peak's abundance, packed (see entry_of and abundance_of). Empty outside the indexed m/z.
  std::span<const std::uint32_t> at(int mz) const;

  static std::uint32_t entry_of(std::uint32_t peak) { return peak >> kAbundanceBits; }
  static int abundance_of(std::uint32_t peak) {
    return static_cast<int>(peak & ((1u << kAbundanceBits) - 1));
  }

 private:
  std::size_t entry_count_ = 0;
  std::vector<std::uint32_t> starts_;  // where each m/z's peaks start, and the end
  std::vector<std::uint32_t> peaks_;
};

// The index of the store's entries from `first` on, as one load added them.
struct PeakIndexRun {
  std::size_t first = 0;
  std::shared_ptr<const PeakIndex> index;
};

// True when the runs index every one of `entry_count` entries, one after the other from the first.
bool runs_cover(const std::vector<PeakIndexRun>& runs, std::size_t entry_count);
