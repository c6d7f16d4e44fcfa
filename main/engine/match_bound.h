// The most an entry can score against a search's query where the early reject judges it, found
// from the entry's peaks at the query's m/z values alone, so that an entry that cannot be a hit is
// never compared in full.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/engine/peak_index.h"

struct LibraryEntry;
struct SearchHitList;
struct SpectrumSummary;

constexpr int kWeightLevels = 11;
// Abundance levels at which an entry keeps the weight of its peaks up to that abundance.
constexpr int kWeightLevel[kWeightLevels] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 999};

// An entry's weighted library sums (m/z squared times abundance) over its peaks in a search range.
struct EntryWeights {
  float total = 0;                  // of every peak, rounded down
  float up_to[kWeightLevels] = {};  // of the peaks of abundance kWeightLevel[k] or less, rounded up
};

// The weights of the entry's peaks with low <= m/z <= high.
EntryWeights entry_weights(const LibraryEntry& entry, double low, double high);

struct MatchBound {
  double net = 0;      // the net factor where the early reject judges the entry is at most this
  double reverse = 0;  // the reverse factor is at most this
};

// True when the early reject gives up every entry with this bound against the list's query.
bool rejected_early(const MatchBound& bound, const SearchHitList& list, const LibraryEntry& entry);

// The bounds of a search's entries, for mass-weighted spectra (only they are rejected early).
class MatchBounds {
 public:
  // The sums of one entry's peaks at the query's m/z values.
  struct PeakSums {
    double clean_match = 0;       // sqrt(yw * lw) over the clean peaks the spectrum has
    double clean_spectrum = 0;    // yw over them
    double clean_library = 0;     // lw over them
    double quiet_present = 0;     // lw over the present and 'U' peaks of abundance <= the level
    std::int32_t matched = 0;     // the clean peaks the spectrum has
    double flagged_shrunk = 0;    // sqrt(yw * lw) / shrink over the flagged peaks it has, yw capped
    double flagged_spectrum = 0;  // the capped yw over them
    double flagged_library = 0;   // lw over them
    double cap = 0;               // what the caps took off yw, negative
    double uncertain_library = 0;       // lw over the 'U' peaks
    double flagged_absent_library = 0;  // lw over flagged m/z the spectrum lacks
  };

  // Keeps the weights of the entries for the range [low, high].
  void prepare(const std::vector<LibraryEntry>& entries, double low, double high);

  // Sets up the bounds against the list's query, from the index runs' peaks at its m/z values.
  // False, with no bounds to give, when the runs do not index every prepared entry or the
  // spectrum holds a negative value. The list, summary and runs must outlive the bounds' use.
  bool start(const SearchHitList& list, const SpectrumSummary& summary,
             const std::vector<PeakIndexRun>& runs);

  // The bounds of the prepared entries at `rows` (ascending) against the query of start();
  // `sums` is scratch. Calls may run side by side.
  void compute(std::span<const std::int32_t> rows, std::vector<PeakSums>& sums,
               std::vector<MatchBound>& bounds) const;

 private:
  enum class QueryKind { kClean, kFlagged, kUncertain, kFlaggedAbsent };
  // An m/z of the query that the entries' peaks there are summed for.
  struct QueryPeak {
    int mz = 0;
    QueryKind kind = QueryKind::kClean;
    double weight = 0;         // W
    int whole_value = 0;       // y
    double weighted = 0;       // yw
    double root_weight = 0;    // W * sqrt(y), so that c = root_weight * sqrt(l)
    double shrunk_weight = 0;  // W / shrink
  };
  // What the search gives every entry alike.
  struct Constants {
    double clean_sum = 0;    // Wc
    double flagged_sum = 0;  // the spectrum's weighted flagged sum
    bool purity = false;     // the signal fraction is positive
    double purity_term = 0;
    double noise_factor = 1;
    int level = 0;  // of the entry weights that hold the peaks at or below the noise
  };

  // Where one run's peaks at one query m/z stand in a compute() pass.
  struct Cursor {
    const QueryPeak* query = nullptr;
    const std::uint32_t* next = nullptr;
    const std::uint32_t* end = nullptr;
    std::size_t first = 0;  // the run's first entry
  };

  bool query_peaks(const SearchHitList& list);
  void add_peaks(Cursor& cursor, std::size_t block, std::size_t block_end,
                 std::vector<PeakSums>& sums) const;
  MatchBound bound_of(const PeakSums& sums, const EntryWeights& weights) const;

  std::vector<EntryWeights> weights_;
  std::vector<QueryPeak> query_;
  Constants constants_;
  const std::vector<PeakIndexRun>* runs_ = nullptr;
};
