// The library's screen index: for every entry the four largest peaks within a search's m/z range,
// and for every m/z the entries with one of those peaks there that the screen needs, so that a
// search visits only the entries that can pass the four-peak screen; with it, the entries' weights
// that bound their scores in that range.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/search/match_bound.h"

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

class SearchIndex {
 public:
  // Builds the index for the entries and the range unless it holds them already, on the pool's
  // threads. Whoever changes the entries clears the index.
  void prepare(const std::vector<LibraryEntry>& entries, double low, double high,
               platform::ThreadPool& pool = platform::shared_thread_pool());
  void clear() { *this = SearchIndex(); }

  const ScreenPeaks& screen(std::size_t entry) const { return screens_[entry]; }
  MatchBounds& bounds() { return bounds_; }

  // The entries, ascending, with a screen peak of their cover where the list's spectrum is not 0:
  // every other entry fails the screen.
  void candidates(const SearchHitList& list, std::vector<std::int32_t>& found);

 private:
  bool built_ = false;
  std::size_t entry_count_ = 0;
  double low_ = 0, high_ = 0;
  std::vector<ScreenPeaks> screens_;
  std::vector<std::vector<std::int32_t>> entries_by_mz_;  // below kSearchSpectrumLength only
  // Scratch of candidates(): a bit for every entry, 64 to a word, all 0 between calls, so that the
  // marked entries are found a word at a time.
  std::vector<std::uint64_t> marks_;
  MatchBounds bounds_;
};
