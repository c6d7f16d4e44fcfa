// The library's screen index: for every entry the four largest peaks within a search's m/z range,
// and for every m/z the entries with one of those peaks there that the screen needs, so that a
// search visits only the entries that can pass the four-peak screen; with it, the entries' weights
// that bound their scores in that range.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "main/engine/search/match_bound.h"
#include "platform/large_memory.h"

struct LibraryEntry;
struct SearchHitList;

constexpr int kScreenPeaks = 4;              // largest in-range peaks the screen compares
constexpr double kScreenLeastSquares = 0.1;  // least sum of squares of either side
constexpr double kScreenLeastRatio = 0.2;    // least (sum y*l)^2 / (sum l^2 * sum y^2)

// An entry's screen peaks: its largest peaks within the range, largest first.
struct ScreenPeaks {
  std::int16_t mz[kScreenPeaks] = {};
  std::int16_t abundance[kScreenPeaks] = {};
  int count = 0;
};

// The screen peaks of an entry for the range [low, high] of m/z.
ScreenPeaks screen_peaks_of(const LibraryEntry& entry, double low, double high);

// How many of the screen peaks, from the largest, the screen needs one of in the spectrum: without
// any of them the others are too small to pass it.
std::size_t screen_cover(const ScreenPeaks& screen);

// The index of a library's entries for one search range. Read-only once built, so that searches
// side by side share it.
class SearchIndex {
 public:
  // Builds the index for the entries and the range [low, high] on the pool's threads; the entries
  // must outlive it.
  SearchIndex(const LibraryEntries& entries, double low, double high,
              platform::ThreadPool& pool = platform::shared_thread_pool());

  // True when the index was built for these entries and this range.
  bool built_for(const LibraryEntries& entries, double low, double high) const;

  const ScreenPeaks& screen(std::size_t entry) const { return screens_[entry]; }
  const MatchBounds& bounds() const { return bounds_; }

  // The entries, ascending, with a screen peak of their cover where the list's spectrum is not 0:
  // every other entry fails the screen.
  void candidates(const SearchHitList& list, platform::LargeVector<std::int32_t>& found) const;

 private:
  const LibraryEntries* entries_;
  std::size_t entry_count_;
  double low_, high_;
  platform::LargeVector<ScreenPeaks> screens_;
  std::vector<std::vector<std::int32_t>> entries_by_mz_;  // below kSearchSpectrumLength only
  MatchBounds bounds_;
};

// The index of the range searched last. A search that finds it built for another range, or not at
// all, builds a new one while the searches still running keep theirs. Whoever changes the entries
// clears it.
class SearchIndexSlot {
 public:
  SearchIndexSlot() = default;
  // The slot of a store that is moved holds no index afterwards, nor does the one moved to: an
  // index is built anew whenever it is needed.
  SearchIndexSlot(SearchIndexSlot&&) noexcept {}
  SearchIndexSlot& operator=(SearchIndexSlot&&) noexcept {
    clear();
    return *this;
  }

  // The index for the entries and the range [low, high], built on the pool's threads unless the
  // slot holds it.
  std::shared_ptr<const SearchIndex> prepare(
      const LibraryEntries& entries, double low, double high,
      platform::ThreadPool& pool = platform::shared_thread_pool());
  void clear();

 private:
  std::mutex mutex_;
  std::shared_ptr<const SearchIndex> index_;
};
