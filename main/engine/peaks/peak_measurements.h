// Measurements of chromatographic peaks in the run's scan rows: apex position within a scan, height
// above the local baseline in noise units, sharpness, reach on either side with the half-height
// widths, re-centring of a summed profile, the least-squares line, the retention index of a time
// and the onset and occurrence rates of an m/z.
#pragma once

#include <cstdint>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"

constexpr int kNoPeak = -1;
constexpr int kMaxPeakWindow = 108;  // values a height measure looks at

// What measure_profile_extents finds for one peak profile, in scans from the apex.
struct PeakExtents {
  std::int32_t both_widths_found = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t left_rise_limited = 0;
  std::int32_t right_rise_limited = 0;
  std::int32_t left_settle = 0;
  std::int32_t right_settle = 0;
  double right_half_width = 0;
  double left_half_width = 0;
};

// The tenth-of-scan bin 0..9 of the apex of `column` at `scan`, or kNoPeak.
int apex_bin(float* const* rows, int scan, int column, const AnalysisParameters& parameters);

// Optional outputs of measure_peak_height.
struct PeakHeight {
  double noise = 0;    // the noise the height is measured in
  int window = 0;      // values in the window, 0 when none could be formed
  int apex_index = 0;  // the apex's index in the window
};

// The height of the peak of `column` at `scan` above its local baseline, in noise units; 0 when no
// window of at least 3 scans can be formed. `local_noise` scales the floor of small values,
// `min_half_window` is the least reach on either side.
double measure_peak_height(int scan, float* const* rows, int column, PeakHeight* out,
                           const NoiseStatistics& noise, const AnalysisParameters& parameters,
                           double local_noise, int min_half_window, bool floor_to_minimum,
                           bool ion_count_mode);

// Removes a straight baseline under the peak at `apex` in place.
void subtract_peak_baseline(float* values, int count, int apex);

// The least-squares line y = intercept + slope x.
void fit_straight_line(const double* x, const double* y, int count, double* intercept,
                       double* slope);

// Optional outputs of peak_extent.
struct ExtentDetail {
  double* half_width = nullptr;  // asked for when not null; 0 when not found
  double base = 0;               // the level the half height is measured from
  int rise_limited = 0;
  int settle = 0;
};

// How many scans the peak at `apex` of `profile` (of `length` values) reaches in `direction` (-1 or
// +1), walking at most `steps`.
int peak_extent(const float* profile, int length, int apex, int steps, double noise_factor,
                int direction, ExtentDetail* detail);

// The sharpness of the apex of `column` at `scan`: the steepest fall on each side, per scan and
// noise unit, added.
double peak_sharpness(double apex_abundance, int scan, int bin, float* const* rows, int column,
                      double noise, double floor_level, const AnalysisParameters& parameters);

// The extents of `profile` (2 x width + 1 values or more, apex at index width) of the peak at
// `apex_scan`.
void measure_profile_extents(const float* profile, int length, int apex_scan,
                             const AnalysisParameters& parameters, const NoiseStatistics& noise,
                             PeakExtents* extents);

// Moves `profile` so that its largest value near index `half` - 1 .. `half` + 1 lands at `half` -
// 1; `profile` holds output_length + 2 values. Returns the apex scan.
int recentre_profile(int scan, float* profile, int half, int output_length);

// The retention index of a time from the run's calibration; 0 without one.
double retention_index_at(double retention_time, const AnalysisParameters& parameters);

// The onset rate of the m/z at the scan, with its occurrence rate in `occurrence`.
double ion_rates_at(int scan, const NoiseStatistics& noise, int mz, double* occurrence);
