// Building the screen index and finding a query's candidate entries.
#include "main/engine/search/search_index.h"

#include <algorithm>
#include <bit>

#include "main/engine/search/library_store.h"
#include "main/engine/search/search_hit_list.h"

namespace {

// Far more than the rounding of the screen's sums can move its ratio.
constexpr double kScreenRatioRoom = 1e-9;

}  // namespace

ScreenPeaks screen_peaks_of(const LibraryEntry& entry, double low, double high) {
  ScreenPeaks screen;
  for (const LibraryPeak& peak : entry.peaks) {
    if (!(peak.mz >= low && peak.mz <= high)) continue;  // as the search tests its range
    screen.mz[screen.count] = peak.mz;
    screen.abundance[screen.count] = peak.abundance;
    if (++screen.count == kScreenPeaks) break;
  }
  return screen;
}

std::size_t screen_cover(const ScreenPeaks& screen) {
  // With y = 0 outside a set S of the screen peaks, Cauchy-Schwarz gives (sum y l)^2 <=
  // sum y^2 * sum_S l^2, so the screen's ratio is at most sum_S l^2 / sum l^2. The smallest peaks
  // whose squares stay below the least ratio of the whole (with room for the rounding of the
  // screen's sums) can never pass it alone: at least one of the others must be in the spectrum.
  double whole = 0;
  for (int k = 0; k < screen.count; ++k)
    whole += static_cast<double>(screen.abundance[k]) * screen.abundance[k];
  const double least = kScreenLeastRatio * whole * (1 - kScreenRatioRoom);
  double left_out = 0;
  std::size_t cover = static_cast<std::size_t>(screen.count);
  while (cover > 1) {
    const double l = screen.abundance[cover - 1];
    if (left_out + l * l >= least) break;
    left_out += l * l;
    --cover;
  }
  return cover;
}

SearchIndex::SearchIndex(const LibraryEntries& entries, double low, double high,
                         platform::ThreadPool& pool)
    : entries_(&entries), entry_count_(entries.size()), low_(low), high_(high) {
  screens_.resize(entries.size());
  std::vector<std::uint8_t> covers(entries.size());
  pool.run_ranges(entries.size(), kEntriesPerPart, [&](int, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      screens_[i] = screen_peaks_of(entries[i], low, high);
      covers[i] = static_cast<std::uint8_t>(screen_cover(screens_[i]));
    }
  });
  entries_by_mz_.resize(kSearchSpectrumLength);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ScreenPeaks& screen = screens_[i];
    for (std::size_t k = 0; k < covers[i]; ++k) {
      const int mz = screen.mz[k];
      // A peak can repeat its m/z only in an entry built by hand; list the entry once.
      if (mz < 0 || mz >= kSearchSpectrumLength) continue;
      auto& listed = entries_by_mz_[static_cast<std::size_t>(mz)];
      if (listed.empty() || listed.back() != static_cast<std::int32_t>(i))
        listed.push_back(static_cast<std::int32_t>(i));
    }
  }
  bounds_.prepare(entries, low, high, pool);
}

bool SearchIndex::built_for(const LibraryEntries& entries, double low,
                            double high) const {
  return entries_ == &entries && entry_count_ == entries.size() && low_ == low && high_ == high;
}

void SearchIndex::candidates(const SearchHitList& list,
                             platform::LargeVector<std::int32_t>& found) const {
  // A bit for every entry, 64 to a word, kept by each thread and all 0 between calls, so that
  // the marked entries are found a word at a time.
  thread_local std::vector<std::uint64_t> marks;
  const std::size_t words = (entry_count_ + 63) / 64;
  if (marks.size() < words) marks.resize(words, 0);
  found.clear();
  const int end = std::min(list.high_mz, kSearchSpectrumLength);
  for (int mz = 0; mz < end; ++mz) {
    if (list.spectrum[mz] == 0) continue;
    for (std::int32_t entry : entries_by_mz_[static_cast<std::size_t>(mz)])
      marks[static_cast<std::size_t>(entry) / 64] |= std::uint64_t{1} << (entry % 64);
  }
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1)
      found.push_back(static_cast<std::int32_t>(w * 64 + std::countr_zero(bits)));
    marks[w] = 0;
  }
}

std::shared_ptr<const SearchIndex> SearchIndexSlot::prepare(
    const LibraryEntries& entries, double low, double high, platform::ThreadPool& pool) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index_ == nullptr || !index_->built_for(entries, low, high)) {
    index_.reset();  // the old index goes first unless a search still holds it
    index_ = std::make_shared<const SearchIndex>(entries, low, high, pool);
  }
  return index_;
}

void SearchIndexSlot::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  index_.reset();
}
