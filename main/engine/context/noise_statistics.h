// The preprocessing statistics of a run, embedded in its analysis context.
#pragma once

#include <cstdint>

constexpr int kNoiseSegments = 5;    // segments of the onset and occurrence tables
constexpr int kNoiseTableMz = 2000;  // m/z slots of those tables
constexpr int kTailingLevels = 10;   // solvent-tailing thresholds c = 1000 ... 1

struct NoiseStatistics {
  double noise_factor = 0;  // K
  std::int32_t spike_percent = 0;
  double minimum_abundance = 0;  // MinAb
  std::int32_t lowest_mz = 0;    // lowest detected m/z
  std::int32_t highest_mz = 0;   // highest detected m/z
  double abundance_factor = 0;
  double peaks_per_unit = 0;
  double total_abundance = 0;  // SumAb
  std::int32_t empty_scans = 0;
  std::int32_t merged_percent = 0;
  std::int32_t high_defect_percent = 0;
  std::int32_t saturated_values = 0;
  double signal_fraction = 0;
  std::int32_t spike_count = 0;
  double bleed_level_start = 0;
  double bleed_level_end = 0;
  double bleed_quartile_start = 0;
  double bleed_quartile_end = 0;
  double tic_level_start = 0;
  double tic_level_end = 0;
  double tic_quartile_start = 0;
  double tic_quartile_end = 0;
  double tailing_times[kTailingLevels] = {};
  std::int32_t segment_count = 0;
  std::int32_t segment_length = 0;
  std::int32_t onset_counts[kNoiseSegments][kNoiseTableMz] = {};
  std::int32_t occurrence_counts[kNoiseSegments][kNoiseTableMz] = {};
  double abundance_unit = 0;
  double histogram_total = 0;
};
