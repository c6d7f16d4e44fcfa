// The spectra of a connection's libraries laid out for comparison: every entry's peaks sorted by
// m/z in one flat array with their square roots, and each entry's sum of abundances, so that a
// query touches each library peak once and allocates nothing but what it returns.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/search/spectra_text.h"
#include "outside/search/vornms32.h"

namespace vornms {

class SpectrumIndex {
 public:
  // Appends a library's spectra; `number` and `position` go into its hits' references.
  void add_library(std::vector<LibrarySpectrum> spectra, std::uint8_t number, std::int8_t position);

  int entry_count() const { return static_cast<int>(entries_.size()); }

  // Takes the query for the next searches. kVornBadQuery when the peak count is outside 1-800 or
  // a peak has m/z below 1 or no abundance; peaks outside the options' m/z limits are left out.
  int set_query(const VornSpectrum& query, const VornSearchOptions& options);

  // Fills the hit list for the query (see README.md); kVornBadQuery without a query.
  int search(HitList& hits);

  // The library spectrum the reference names, or null.
  const LibrarySpectrum* find(std::int32_t entry, std::uint8_t number, std::int8_t position) const;

 private:
  struct Entry {
    std::uint32_t first_peak;
    std::uint32_t peak_count;
    double abundance_sum;
    std::int32_t number_in_library;  // from 1
    std::int32_t library;            // index into libraries_
  };
  struct Library {
    std::vector<LibrarySpectrum> spectra;
    std::uint8_t number;
    std::int8_t position;
  };
  struct Candidate {
    std::int32_t first;
    std::int32_t second;
    std::uint32_t entry;
  };

  std::vector<Library> libraries_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> mz_;   // every entry's peaks, entry after entry
  std::vector<float> root_;        // square roots of their abundances
  std::vector<float> query_root_;  // by m/z up to the largest library m/z
  std::vector<std::int32_t> query_mz_;
  std::vector<Candidate> candidates_;
  double query_sum_ = 0;
  std::int32_t low_mz_ = -1;
  std::int32_t high_mz_ = -1;
  bool has_query_ = false;
};

}  // namespace vornms
