// Emptying a hit list for a new search, and the penalty of a retention mismatch.
#include "main/engine/search/search_hit_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "main/engine/context/analysis_parameters.h"

// Empties hit lists, stores and rebuilds their contents, and scores retention mismatches.
// SearchListContents splits a list in two: the hits up to the hit count, and the raw bytes from
// max_hits to the end. A keep followed by a put therefore rebuilds the list without its unfilled
// slots. run_retention_block copies a run's settings into the block that retention_penalty later
// judges a library entry by.
void clear_search_list(SearchHitList& list) {
  list.hit_count = 0;
  list.max_hits = kMaxSearchHits;
  list.best_net_factor = 0;
  list.best_reverse_factor = 0;
  std::fill(std::begin(list.spectrum), std::end(list.spectrum), std::int16_t{0});
  std::fill(std::begin(list.flags), std::end(list.flags), char{0});
  std::fill(std::begin(list.flag_values), std::end(list.flag_values), 0.0f);
  list.noise = 0;
  list.signal_fraction = 0;
  list.model_mz = 0;
  list.model_count = 0;
  list.high_mz = 0;
  list.min_match_factor = 0;
  list.min_net_match_factor = 0;
  list.analysis_type = 0;
  list.noise_factor = 0;
  list.retention = RetentionBlock{};
  list.mz_range[0] = list.mz_range[1] = 0;
}

namespace {

// keep and put move the figures as raw bytes, which needs a trivially copyable list; offsetof
// needs the standard layout.
static_assert(std::is_trivially_copyable_v<SearchHitList> &&
              std::is_standard_layout_v<SearchHitList>);
// The hit count, the hit slots, then from max_hits to the end the list's other figures.
constexpr std::size_t kFiguresStart = offsetof(SearchHitList, max_hits);
// The hit array must end before the byte tail begins, or put would write old bytes over the hits
// it has just copied.
static_assert(offsetof(SearchHitList, hit_count) < offsetof(SearchHitList, hits) &&
              offsetof(SearchHitList, hits) + sizeof(SearchHitList::hits) <= kFiguresStart);

}  // namespace

void SearchListContents::keep(const SearchHitList& list) {
  keep_hits(list);
  figures_.keep(reinterpret_cast<const unsigned char*>(&list) + kFiguresStart,
                sizeof(SearchHitList) - kFiguresStart);
}

void SearchListContents::keep_hits(const SearchHitList& list) {
  // The clamp keeps the read inside the array for a negative or too large count, and so put can
  // never overrun the slots. figures_ is left as it was.
  hits_.assign(list.hits, list.hits + std::clamp(list.hit_count, 0, kMaxSearchHits));
}

void SearchListContents::put(SearchHitList& list) const {
  list.hit_count = static_cast<std::int32_t>(hits_.size());
  std::copy(hits_.begin(), hits_.end(), list.hits);
  figures_.put(reinterpret_cast<unsigned char*>(&list) + kFiguresStart);
}

double retention_penalty(const RetentionBlock& block, double library_ri, double library_rw,
                         double library_rt) {
  double difference = 0;
  double window = 0;
  if (block.rt_mode) {
    if (library_rt == 0) return -block.no_library_penalty;
    difference = std::fabs(block.retention_time - library_rt);
    window = block.rt_window;
  } else {
    if (library_ri == 0) return -block.no_library_penalty;
    difference = std::fabs(block.retention_index - library_ri);
    // Without a library window, the run's minimum applies: at RI 1500 with 5 absolute and 1
    // percent it is 5 + 15 = 20.
    window = library_rw > 0 ? library_rw
                            : block.ri_min_abs + block.ri_min_pct * block.retention_index / 100;
  }
  // Written as a negation so that a zero window gives no penalty and never reaches the division
  // below.
  if (!(window > 0 && difference > window)) return 0;
  double excess = difference / window - 1;
  // The penalty grows with the excess over the window: a difference of 15 in a window of 10 is an
  // excess of 0.5, so level 20 gives -10, unless max_penalty is smaller.
  return -std::min<double>(block.max_penalty, block.penalty_level * excess);
}

RetentionBlock run_retention_block(const AnalysisParameters& p, double retention_index,
                                   double retention_time) {
  RetentionBlock block;
  block.retention_index = retention_index;
  block.retention_window = p.retention_window;
  block.ri_number = p.ri_number;
  block.ri_min_abs = p.ri_min_abs;
  block.ri_min_pct = p.ri_min_pct;
  block.max_penalty = p.ri_max;
  block.no_library_penalty = p.ri_penalty;
  block.penalty_level = p.ri_level;
  block.rt_mode = p.rt_mode;
  block.rt_window = p.rt_window;
  block.retention_time = retention_time;
  return block;
}
