// Comparing a query with every library entry and listing the best hits.
#include "outside/search/spectrum_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vornms {

// Scores a query against stored library peaks by a cosine of abundance square roots. add_library
// lays the peaks out flat and sizes query_root_, a table by m/z, to the largest library m/z;
// set_query writes the query's roots into it, and search reads it once per library peak, ranks the
// matching entries and fills the caller's list. Adding a library discards the query, so set_query
// must come again before the next search. find leads from a hit's reference back to its spectrum.
void SpectrumIndex::add_library(std::vector<LibrarySpectrum> spectra, std::uint8_t number,
                                std::int8_t position) {
  auto library = static_cast<std::int32_t>(libraries_.size());
  std::int32_t largest_mz = static_cast<std::int32_t>(query_root_.size()) - 1;
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    Entry entry{static_cast<std::uint32_t>(mz_.size()),
                static_cast<std::uint32_t>(spectra[i].peaks.size()), 0,
                static_cast<std::int32_t>(i + 1), library};
    for (const LibraryPeak& peak : spectra[i].peaks) {
      mz_.push_back(peak.mz);
      root_.push_back(static_cast<float>(std::sqrt(double(peak.abundance))));
      entry.abundance_sum += peak.abundance;
      largest_mz = std::max(largest_mz, peak.mz);
    }
    entries_.push_back(entry);
  }
  libraries_.push_back({std::move(spectra), number, position});
  // The m/z values query_mz_ holds from an earlier query stay valid indices, since largest_mz
  // starts from the old size and the table does not shrink.
  query_root_.assign(static_cast<std::size_t>(largest_mz) + 1, 0.0f);
  candidates_.reserve(entries_.size());
  query_mz_.reserve(kVornMaxPeaks);
  has_query_ = false;
}

int SpectrumIndex::set_query(const VornSpectrum& query, const VornSearchOptions& options) {
  // Cleared first, so a refused query leaves none to search with. The old roots then stay in the
  // table, and query_mz_ still lists them for the next call to clear.
  has_query_ = false;
  if (query.peak_count < 1 || query.peak_count > kVornMaxPeaks) return kVornBadQuery;
  for (int i = 0; i < query.peak_count; ++i)
    if (query.mz[i] < 1 || query.abundance[i] <= 0) return kVornBadQuery;
  for (std::int32_t mz : query_mz_) query_root_[static_cast<std::size_t>(mz)] = 0.0f;
  query_mz_.clear();
  low_mz_ = options.low_mz;
  high_mz_ = options.high_mz;
  // Abundances of equal m/z add up before the root is taken.
  query_sum_ = 0;
  for (int i = 0; i < query.peak_count; ++i) {
    std::int32_t mz = query.mz[i];
    if ((low_mz_ != -1 && mz < low_mz_) || (high_mz_ != -1 && mz > high_mz_)) continue;
    query_sum_ += query.abundance[i];
    // A peak above the largest library m/z has no slot, yet it is already in query_sum_ and so
    // lowers the first factor.
    if (static_cast<std::size_t>(mz) >= query_root_.size()) continue;
    float& root = query_root_[static_cast<std::size_t>(mz)];
    if (root == 0.0f) query_mz_.push_back(mz);
    // Squaring the stored root restores the sum so far: abundances 9 and 16 at one m/z give 3,
    // then sqrt(9 + 16) = 5.
    root = static_cast<float>(std::sqrt(double(root) * root + query.abundance[i]));
  }
  has_query_ = true;
  return kVornOk;
}

int SpectrumIndex::search(HitList& hits) {
  if (!has_query_) return kVornBadQuery;
  candidates_.clear();
  const bool limited = low_mz_ != -1 || high_mz_ != -1;
  const std::int32_t low = low_mz_ == -1 ? 0 : low_mz_;
  const std::int32_t high = high_mz_ == -1 ? INT32_MAX : high_mz_;
  const float* query_root = query_root_.data();
  for (std::uint32_t e = 0; e < entries_.size() && query_sum_ > 0; ++e) {
    const Entry& entry = entries_[e];
    const std::int32_t* mz = mz_.data() + entry.first_peak;
    const float* root = root_.data() + entry.first_peak;
    double dot = 0, shared = 0, library_sum = entry.abundance_sum;
    if (limited) {
      library_sum = 0;
      for (std::uint32_t p = 0; p < entry.peak_count; ++p) {
        if (mz[p] < low || mz[p] > high) continue;
        float q = query_root[mz[p]];
        dot += q * root[p];
        shared += q * q;
        library_sum += root[p] * root[p];
      }
    } else {
      for (std::uint32_t p = 0; p < entry.peak_count; ++p) {
        float q = query_root[mz[p]];
        dot += q * root[p];
        shared += q * q;
      }
    }
    // Without a shared peak dot is 0; leaving here also keeps the division by shared below off
    // zero.
    if (dot <= 0 || library_sum <= 0) continue;
    // The first factor weighs the whole query within the limits, the second just the part at the
    // entry's m/z. Query 41 and 43 at 999 each against an entry with 41 at 999: dot is 999, giving
    // 999 * 999 / sqrt(1998 * 999) = 706 and, with shared at 999, a second factor of 999.
    auto first =
        static_cast<std::int32_t>(std::lround(999 * dot / std::sqrt(query_sum_ * library_sum)));
    if (first <= 0) continue;
    auto second =
        static_cast<std::int32_t>(std::lround(999 * dot / std::sqrt(shared * library_sum)));
    candidates_.push_back({std::min(first, 999), std::min(second, 999), e});
  }
  int count =
      std::min<int>({static_cast<int>(candidates_.size()), kVornMaxHits,
                     std::max(hits.reference_capacity, 0), std::max(hits.score_capacity, 0)});
  // Equal factors fall back to the order in which entries were added, which partial_sort by itself
  // would not keep.
  auto better = [](const Candidate& a, const Candidate& b) {
    return a.first != b.first ? a.first > b.first : a.entry < b.entry;
  };
  std::partial_sort(candidates_.begin(), candidates_.begin() + count, candidates_.end(), better);
  // Weights are relative to the best hit, whose weight is 1; a hit 25 points lower gets exp(-1),
  // about 0.37.
  double weight_sum = 0;
  for (int i = 0; i < count; ++i)
    weight_sum += std::exp((candidates_[i].first - candidates_[0].first) / 25.0);
  for (int i = 0; i < count; ++i) {
    const Candidate& hit = candidates_[static_cast<std::size_t>(i)];
    const Entry& entry = entries_[hit.entry];
    const Library& library = libraries_[static_cast<std::size_t>(entry.library)];
    const LibrarySpectrum& spectrum =
        library.spectra[static_cast<std::size_t>(entry.number_in_library - 1)];
    if (hits.references != nullptr)
      hits.references[i] = {entry.number_in_library, library.number, library.position};
    if (hits.first_factor != nullptr) hits.first_factor[i] = hit.first;
    if (hits.second_factor != nullptr) hits.second_factor[i] = hit.second;
    if (hits.probability != nullptr)
      hits.probability[i] = static_cast<std::int32_t>(
          std::lround(10000 * std::exp((hit.first - candidates_[0].first) / 25.0) / weight_sum));
    if (hits.cas != nullptr) hits.cas[i] = spectrum.cas;
    // A slot is filled only if it ends inside names_size; the product is 64-bit, and a longer name
    // is cut to leave room for the zero.
    if (hits.names != nullptr && hits.name_length > 0 &&
        (static_cast<long long>(i) + 1) * hits.name_length <= hits.names_size) {
      char* name = hits.names + static_cast<std::ptrdiff_t>(i) * hits.name_length;
      std::size_t length = std::min<std::size_t>(spectrum.name.size(), hits.name_length - 1);
      std::memcpy(name, spectrum.name.data(), length);
      name[length] = '\0';
    }
  }
  hits.hit_count = count;
  hits.compared = entry_count();
  return kVornOk;
}

const LibrarySpectrum* SpectrumIndex::find(std::int32_t entry, std::uint8_t number,
                                           std::int8_t position) const {
  // position is an index into libraries_, so references resolve when libraries were added with
  // positions 0, 1, 2 in that order.
  if (position < 0 || static_cast<std::size_t>(position) >= libraries_.size()) return nullptr;
  const Library& library = libraries_[static_cast<std::size_t>(position)];
  if (library.number != number || entry < 1 ||
      static_cast<std::size_t>(entry) > library.spectra.size())
    return nullptr;
  return &library.spectra[static_cast<std::size_t>(entry - 1)];
}

}  // namespace vornms
