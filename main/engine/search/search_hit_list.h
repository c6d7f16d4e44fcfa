// The query and the hits of one library search, with the match factors, the adjustment terms of
// the net factor and the retention block the penalty is judged by.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/support/sparse_bytes.h"

constexpr int kMaxSearchHits = 500;          // hits a search keeps
constexpr int kSearchSpectrumLength = 2000;  // m/z slots of the query spectrum
constexpr int kHitTextLength = 260;          // name and CAS number, with the NUL
constexpr int kHitFormulaLength = 30;        // formula, with the NUL

// Flag letters of a component's m/z; 0 is a clean peak.
constexpr char kFlagUncertain = 'U';

// The retention data under test and the retention settings of the run, in the order of the run
// parameters from RETWIN to the RT window.
struct RetentionBlock {
  double retention_index = 0;
  std::int32_t retention_window = 0;  // RETWIN
  std::int32_t ri_number = 0;         // CURRENT_RI_NUMBER
  std::int32_t ri_min_abs = 0;
  std::int32_t ri_min_pct = 0;
  std::int32_t max_penalty = 0;         // RIMAX, or RTMAX in the RT window mode
  std::int32_t no_library_penalty = 0;  // RINOLIB, or RTNOLIB
  std::int32_t penalty_level = 0;       // RILEVEL, or RTLEVEL
  std::int32_t rt_mode = 0;
  double rt_window = 0;  // minutes
  double retention_time = 0;
};

struct SearchHit {
  double library_retention_time = 0;
  double library_retention_index = 0;
  float rf = 0;
  float rc = 0;
  std::int32_t log = 0;
  std::int32_t calib = 0;
  std::int32_t rsn_mz = 0;
  double net_factor = 0;  // 0..100
  double weighted_factor = 0;
  double simple_factor = 0;
  double reverse_factor = 0;
  double noise_weighted_factor = 0;
  double clean_factor = 0;
  double retention_penalty = 0;  // <= 0
  double peak_adjustment = 0;    // +5 or -5
  // The adjustment terms of the net factor.
  double mixture_term = 0;       // WF
  double reverse_term = 0;       // RC
  double peak_count_term = 0;    // FP
  double purity_term = 0;        // PU
  double noise_term = 0;         // TF
  double spread_term = 0;        // CS
  double model_count_term = 0;   // AP
  double noise_weight_term = 0;  // FC
  std::int32_t matched_clean_peaks = 0;
  double spectrum_clean_sum = 0;
  std::int32_t library_index = 0;  // record number in its library
  std::int32_t library = 0;        // 0 target, 1 second library
  char cas_number[kHitTextLength] = {};
  char name[kHitTextLength] = {};
  char formula[kHitFormulaLength] = {};
};

struct SearchHitList {
  std::int32_t hit_count = 0;
  SearchHit hits[kMaxSearchHits];  // in library order
  std::int32_t max_hits = kMaxSearchHits;
  double best_net_factor = 0;
  double best_reverse_factor = 0;
  std::int16_t spectrum[kSearchSpectrumLength] = {};  // abundance by m/z, largest 999
  char flags[kSearchSpectrumLength] = {};             // 0, 'N', 'B', 'L' or 'U' by m/z
  float flag_values[kSearchSpectrumLength] = {};
  double noise = 0;            // on the 0..999 scale
  double signal_fraction = 0;  // clean fraction of the apex scan, 0..1
  std::int32_t model_mz = 0;   // 1 for a TIC model
  std::int32_t model_count = 0;
  std::int32_t high_mz = 0;  // the run's high m/z, exclusive
  double min_match_factor = 0;
  double min_net_match_factor = 0;
  std::int32_t analysis_type = 0;
  double noise_factor = 0;  // K
  RetentionBlock retention;
  double mz_range[2] = {};  // lowest and highest m/z the comparison uses
};

// Empties the list for a new search: the hit count, the best factors and the whole query go back to
// their start values. The hit slots keep what they hold: a search clears each slot before filling
// it, and nothing reads a slot at or beyond the hit count.
void clear_search_list(SearchHitList& list);

// What a hit list holds, in the room it takes: its hits up to the hit count and every other figure
// (the query, the best factors). A list is mostly hit slots that no search fills.
class SearchListContents {
 public:
  void keep(const SearchHitList& list);
  // Keeps the list's hits only: what a search found in a list made from what was kept.
  void keep_hits(const SearchHitList& list);
  // Makes the list hold what was kept; the hit slots beyond the hit count are left as they are.
  void put(SearchHitList& list) const;
  const std::vector<SearchHit>& hits() const { return hits_; }

 private:
  std::vector<SearchHit> hits_;
  SparseBytes figures_;  // the list's bytes after its hit slots
};

// The retention penalty (<= 0) of a library entry with the given RI, RI window (0 = none) and RT.
double retention_penalty(const RetentionBlock& block, double library_ri, double library_rw,
                         double library_rt);

struct AnalysisParameters;
// The retention block of a component at `retention_index` and `retention_time` under the run's
// retention settings.
RetentionBlock run_retention_block(const AnalysisParameters& p, double retention_index,
                                   double retention_time);
