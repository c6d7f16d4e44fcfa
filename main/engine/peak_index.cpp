// Building the m/z-inverted index of library entries.
#include "main/engine/peak_index.h"

#include <new>

#include "main/engine/library_store.h"
#include "main/engine/search_hit_list.h"

namespace {

constexpr int kLowestIndexedMz = 1;  // a peak at m/z 0 weighs nothing in any comparison

bool indexed(const LibraryPeak& peak) {
  return peak.mz >= kLowestIndexedMz && peak.mz < kSearchSpectrumLength;
}

}  // namespace

std::shared_ptr<const PeakIndex> PeakIndex::build(std::span<const LibraryEntry> entries) {
  // A packed peak leaves 32 - 10 = 22 bits for the entry's place, so the last place that fits is
  // 4194303.
  if (entries.size() > kMostEntries) return nullptr;
  try {
    auto index = std::make_shared<PeakIndex>();
    index->entry_count_ = entries.size();
    // The extra place at the end lets at() read starts_[mz + 1] for the highest m/z too.
    index->starts_.assign(kSearchSpectrumLength + 1, 0);
    for (const LibraryEntry& entry : entries) {
      for (const LibraryPeak& peak : entry.peaks) {
        // A larger abundance could run into the entry's bits. One bad peak refuses the whole
        // index, even at an m/z that is not indexed.
        if (peak.abundance < 1 || peak.abundance > kLibraryAbundanceScale) return nullptr;
        // Counted one place up, so that the running sum below gives starts: 2 peaks at m/z 1 and 3
        // at m/z 2 make starts_[2] = 2 and starts_[3] = 5.
        if (indexed(peak)) ++index->starts_[static_cast<std::size_t>(peak.mz) + 1];
      }
    }
    for (std::size_t mz = 1; mz < index->starts_.size(); ++mz)
      index->starts_[mz] += index->starts_[mz - 1];
    index->peaks_.resize(index->starts_.back());
    // The write positions advance in a copy, as starts_ must keep the starts for at(). Filling
    // entry by entry keeps each m/z's peaks in entry order.
    std::vector<std::uint32_t> next(index->starts_.begin(), index->starts_.end() - 1);
    for (std::size_t e = 0; e < entries.size(); ++e) {
      for (const LibraryPeak& peak : entries[e].peaks) {
        if (!indexed(peak)) continue;
        index->peaks_[next[static_cast<std::size_t>(peak.mz)]++] =
            static_cast<std::uint32_t>(e) << kAbundanceBits |
            static_cast<std::uint32_t>(peak.abundance);
      }
    }
    return index;
  } catch (const std::bad_alloc&) {
    return nullptr;  // searched without the index, as before it existed
  }
}

std::span<const std::uint32_t> PeakIndex::at(int mz) const {
  if (mz < kLowestIndexedMz || mz >= kSearchSpectrumLength) return {};
  const std::size_t at = static_cast<std::size_t>(mz);
  return std::span<const std::uint32_t>(peaks_).subspan(starts_[at], starts_[at + 1] - starts_[at]);
}

bool runs_cover(const std::vector<PeakIndexRun>& runs, std::size_t entry_count) {
  std::size_t covered = 0;
  for (const PeakIndexRun& run : runs) {
    // A gap, an overlap or a run without its index ends the check.
    if (!run.index || run.first != covered) return false;
    covered += run.index->entry_count();
  }
  return covered == entry_count;
}
