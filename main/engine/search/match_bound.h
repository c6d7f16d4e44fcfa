// The most an entry can score against a search's query where the early reject judges it, found
// from the entry's peaks at the query's m/z values alone, so that an entry that cannot be a hit is
// never compared in full.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "main/engine/search/library_entries.h"
#include "main/engine/support/unfilled_array.h"
#include "platform/large_memory.h"
#include "platform/thread_pool.h"

struct LibraryEntry;
struct LibraryPeak;
struct SearchHitList;
struct SpectrumSummary;

constexpr int kWeightLevels = 11;
// Abundance levels at which an entry keeps the weight of its peaks up to that abundance.
constexpr int kWeightLevel[kWeightLevels] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 999};

// The peaks at the front of an entry's list (its largest) that a first, looser bound reads; the
// others it bounds from their weight and largest abundance alone.
constexpr std::size_t kHeadPeaks = 16;
// Entries of one part when a library's per-entry tables are built on the pool: fewer are not
// worth handing to another thread.
constexpr std::size_t kEntriesPerPart = 1024;

// An entry's weighted library sums (m/z squared times abundance) over its peaks in a search range.
struct EntryWeights {
  float total = 0;                  // of every peak, rounded down
  float up_to[kWeightLevels] = {};  // of the peaks of abundance kWeightLevel[k] or less, rounded up
  float head = 0;                   // of the first kHeadPeaks peaks of the list, rounded down
  float tail_low = 0;               // of the others, rounded down
  float tail_high = 0;              // of the others, rounded up
  std::int16_t tail_top = 0;        // the largest abundance of the others; 0 for none
  bool distinct = true;             // no two of the entry's peaks share an m/z
  bool reverse_only = false;        // the entry is judged by its reverse factor alone
};

// The weights of the entry's peaks with low <= m/z <= high.
EntryWeights entry_weights(const LibraryEntry& entry, double low, double high);

struct MatchBound {
  double net = 0;          // the net factor where the early reject judges the entry is at most this
  double reverse = 0;      // the reverse factor is at most this
  bool head_only = false;  // from the entry's largest peaks alone: looser than from all of them
};

// The nearest float at or above the value, so that a bound kept in less room still bounds.
float float_at_or_above(double value);

// True when the early reject gives up every entry with this bound against the list's query.
bool rejected_early(const MatchBound& bound, const SearchHitList& list, bool reverse_only);
bool rejected_early(const MatchBound& bound, const SearchHitList& list, const LibraryEntry& entry);

// The library side of the bounds: the entries' weights and largest peaks in a search range, for
// mass-weighted spectra (only they are rejected early). Read-only once prepared, so that the
// queries of searches side by side (QueryBounds) share it.
class MatchBounds {
 public:
  // Keeps the entries and their weights for the range [low, high], weighed on the pool's threads;
  // the entries must outlive the bounds' use.
  void prepare(const LibraryEntries& entries, double low, double high,
               platform::ThreadPool& pool = platform::shared_thread_pool());

  // The prepared entries; none before prepare().
  const LibraryEntries* entries() const { return entries_; }
  bool abundances_in_range() const { return abundances_in_range_; }
  const EntryWeights& weights(std::int32_t row) const {
    return weights_[static_cast<std::size_t>(row)];
  }
  // The entry's first kHeadPeaks peaks, m/z 0 after its last.
  std::span<const LibraryPeak> head(std::int32_t row) const;

 private:
  const LibraryEntries* entries_ = nullptr;
  bool abundances_in_range_ = false;  // every prepared peak's abundance is 1..999
  // Filled by the parts that weigh the entries.
  UnfilledArray<EntryWeights> weights_;
  // The first kHeadPeaks peaks of every entry one after the other, m/z 0 after its last, so that
  // the first bounds read the library in order.
  UnfilledArray<LibraryPeak> heads_;
};

// The bounds of the prepared entries against one search's query. A search keeps its own: what
// start() sets up is the query's alone.
class QueryBounds {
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

  // Sets up the bounds of the prepared entries against the list's query; both must outlive the
  // bounds' use. False, with no bounds to give, when a prepared entry holds an abundance outside
  // 1..999 (which no loaded library holds) or the spectrum a negative value.
  bool start(const MatchBounds& prepared, const SearchHitList& list,
             const SpectrumSummary& summary);

  // The bounds of the prepared entries at `rows` against the query of start(). Calls may run
  // side by side.
  void compute(std::span<const std::int32_t> rows, platform::LargeVector<MatchBound>& bounds) const;

  // True when the early reject gives up the prepared entry at `row` with this bound against the
  // query of start(); read from the entry's weights, which compute() has just read.
  bool rejected(std::int32_t row, const MatchBound& bound) const {
    return rejected_early(bound, *list_, prepared_->weights(row).reverse_only);
  }

  // The bound of the prepared entry at `row` from all its peaks.
  MatchBound bound(std::int32_t row) const;

  // The looser bound of the prepared entry at `row` from its first kHeadPeaks peaks alone, which
  // compute() gives for an entry that it gives up on them; none (nullopt) for an entry without
  // further peaks in range or with two peaks at one m/z.
  std::optional<MatchBound> head_bound(std::int32_t row) const;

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
  // What a library peak at a query m/z adds to each sum, by the m/z's kind: the terms of the other
  // kinds are zero, so that every peak is summed alike without a test of its kind, which would be
  // mispredicted often. Adding a zero changes no sum, so the sums are those of each kind's own
  // additions.
  struct PeakTerms {
    double clean_root = 0;      // W sqrt(y) of a clean m/z
    double clean_weighted = 0;  // its yw
    double clean_weight = 0;    // its W
    double flagged_weight = 0;  // W of a flagged m/z with a value
    double flagged_shrunk = 0;  // its W / shrink
    double uncertain_weight = 0;
    double absent_weight = 0;  // W of a flagged m/z without a value
    double quiet_weight = 0;   // W of every m/z but those without a value
    int clean = 0;             // 1 for a clean m/z
    int flagged_value = 0;     // y of a flagged m/z with a value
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

  // Sums of the query that bound what an entry's peaks outside its head can add.
  struct QueryTotals {
    double clean_roots = 0;       // W sqrt(y) over the clean m/z
    double clean_weighted = 0;    // yw over them
    double flagged_roots = 0;     // W sqrt(y) / shrink over the flagged m/z with a value
    double flagged_weighted = 0;  // yw over them
    double uncertain_weight = 0;  // W over the 'U' m/z
  };

  // D1 and D2 at their least for the summed peaks and the others of `weight` in range, which the
  // spectrum lacks; present: the summed peaks' weight there.
  struct Denominators {
    double present = 0;
    double d1 = 0;
    double d2 = 0;
  };

  static PeakTerms terms_of(const QueryPeak& peak);
  bool query_peaks(const SearchHitList& list);
  Denominators least_denominators(const PeakSums& sums, double weight,
                                  const EntryWeights& weights) const;
  void add_sums(std::span<const LibraryPeak> peaks, PeakSums& sum) const;
  MatchBound head_bound_of(const PeakSums& head, const EntryWeights& weights) const;
  MatchBound bound_of(const PeakSums& sums, const EntryWeights& weights) const;

  const MatchBounds* prepared_ = nullptr;  // of start()
  std::vector<QueryPeak> query_;
  std::vector<PeakTerms> terms_;  // of each query_ place, one further: terms_[0] is all zero
  std::vector<std::uint16_t> query_at_;  // the terms_ place of each m/z slot, 0 for none
  QueryTotals totals_;
  Constants constants_;
  const SearchHitList* list_ = nullptr;  // of start(); none before
};
