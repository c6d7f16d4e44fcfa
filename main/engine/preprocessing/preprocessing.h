// Preprocessing of a run: one pass over every scan that measures its m/z range, smallest
// abundance, noise factor, abundance unit and factor, spikes, saturation, column bleed, solvent
// tailing and the per-segment onset and occurrence tables, followed by refinement passes of the
// abundance unit.
#pragma once

#include <cstdint>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "outside/gateway/data_file_context.h"

constexpr int kErrorOutOfMemory = -5;
constexpr int kErrorNoPoints = -6;
constexpr int kErrorStopped = -14;
constexpr int kHistogramBins = 1000;
constexpr int kMaxRefinementPasses = 40;  // the unit at least doubles each pass

// The abundance histogram: counts of value / unit, in whole units.
struct AbundanceHistogram {
  double counts[kHistogramBins] = {};
};

// The noise histogram: counts of tenths of a noise ratio, and the spikes found.
struct NoiseHistogram {
  double counts[kHistogramBins] = {};
  std::int64_t spikes = 0;
};

// Measures the run into `noise`. `rows` are the run's kScanRingRows scan rows of at least the
// maximum m/z slots. 0, kErrorNoPoints, kErrorStopped, or the scan reader's code when a scan
// cannot be read.
int preprocess_scans(DataFileContext* data, float* const* rows, NoiseStatistics* noise,
                     AnalysisParameters* parameters, AnalysisContext* context);

// Mode 1 starts (K = 2.0, no spikes), mode 2 takes scan `scan`, mode 3 finishes (K and the spike
// count into `noise`).
void noise_histogram(NoiseHistogram& histogram, float* const* rows, int scan,
                     NoiseStatistics* noise, int mode, const AnalysisParameters* parameters);

// Counts `value` with `unit` and returns the unit in use; within the first tenth of the run and
// without `no_reset`, a smaller value restarts the histogram with itself as the unit. With a
// negative unit returns the median in hundredths of a unit (1000 for fewer than 1000 entries).
double abundance_histogram(AbundanceHistogram& histogram, NoiseStatistics* noise, double value,
                           double unit, int no_reset, bool in_first_tenth);

// The interpolated median bin (at least 0.1), or -1 with fewer than 6 entries.
double histogram_median(const double* bins, int count);

// The value at n / 2 of the ascending order, with the one at n / 4 in `quartile`. Sorts a copy.
double median_and_quartile(const double* values, int n, double* quartile);

// The retention time of the first scan i (i < scans - 1) where series[i] and series[i + 1] are both
// below `threshold`: 0 when that is the first scan, -1 when there is none.
double time_below(const double* series, double threshold, const AnalysisParameters* parameters);
