// Preprocessing: the measuring pass over the run, the two histograms and the refinement passes.
#include "main/engine/preprocessing/preprocessing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "main/engine/context/shell_services.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/scan_prefetch.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/scan_rows.h"

namespace {

// Measures a run scan by scan into NoiseStatistics, then reads it again with a coarser abundance
// unit while the abundance histogram explains too little of the run. Each scan is decoded into one
// row of a ring, so the noise window and the onset test look back at rows not yet overwritten,
// which makes scan order essential. The noise histogram must be finished before the levels and
// tailing times, since both are expressed in its factor K. The refinement passes come after that
// and share the abundance histogram and the unit kept in NoiseStatistics.
constexpr int kFirstMz = 2;           // slots below are no masses (slot 1 holds the total)
constexpr int kNoiseWindow = 12;      // scans of one noise window
constexpr int kFirstNoiseScan = 14;   // the first scan that closes a window
constexpr int kMinSignChanges = 5;    // a window with fewer is a trend, not noise
constexpr int kNoiseRank = 6;         // the seventh largest deviation of a window
constexpr double kNoiseScale = 0.15;  // K = 1.5 x the median ratio, bins are tenths
constexpr double kDefaultNoiseFactor = 2.0;
constexpr double kStartMinimum = 10000000.0;  // minimum abundance and unit before any value
constexpr int kStartLowestMz = 64000;
constexpr int kMaxSegments = 5;
constexpr int kScansPerSegment = 100;
constexpr double kMaxSignalRatio = 8.0;
constexpr double kTailingMultiples[kTailingLevels] = {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};

double entries_of(const double* bins, int count) {
  double entries = 0;
  for (int j = 0; j < count; ++j) entries += bins[j];
  return entries;
}

// The bin at which the running count reaches half the entries, interpolated back into the bin.
double interpolated_median(const double* bins, int count, double entries) {
  // With 2 entries in bin 4 and 4 in bin 7, half is 3 and the count reaches 6 at bin 7, giving 7 -
  // (6 - 3) / 4 = 6.25. Reaching half in bin 0, as an empty histogram does, gives 1.0.
  double half = entries / 2;
  double running = 0;
  for (int j = 0; j < count; ++j) {
    running += bins[j];
    if (running >= half) return (j == 0 || bins[j] == 0) ? 1.0 : j - (running - half) / bins[j];
  }
  return 1.0;
}

const float* row_of(float* const* rows, int scan) {
  // A row is reused kScanRingRows scans later, so callers may look back fewer scans than that.
  return rows[scan % kScanRingRows];
}

// The level and lower-quartile level of a stretch of a series: their square roots divided by K.
void level_and_quartile(const std::vector<double>& series, int start, int count, double k,
                        double* level, double* quartile) {
  // With nothing to measure, both outputs keep their former values; a run under ten scans has an
  // empty last tenth, for example. Otherwise a median of 400 with K = 2 gives the level 20 / 2 =
  // 10.
  if (count <= 0 || k == 0) return;
  double lower = 0;
  double median = median_and_quartile(series.data() + start, count, &lower);
  *level = std::sqrt(median) / k;
  *quartile = std::sqrt(lower) / k;
}

// The running sums of the measuring pass.
struct PassTotals {
  // 64-bit sums, since the percentages multiply them by 100 before dividing.
  std::int64_t points = 0;
  std::int64_t merged = 0;
  std::int64_t high_defects = 0;
  std::int64_t saturated = 0;
};

// Calls back when the whole percentage changes: of 200 scans, 0 and 1 are both 0 percent and share
// one call. A callback result of 0 stops the run; without a callback it goes on. `scans` must not
// be 0.
bool report_progress(const AnalysisContext& context, int scan, int scans, int& last_percent) {
  int percent = static_cast<int>(static_cast<std::int64_t>(scan) * 100 / scans);
  if (percent == last_percent || context.progress_callback == nullptr) return true;
  last_percent = percent;
  return context.progress_callback(context.progress_user_value, percent, "Preprocessing") != 0;
}

// The working data of the measuring pass: one value a scan per series, and the two histograms.
struct WorkingData {
  std::vector<double> tic;
  std::vector<double> bleed;    // empty when no column-bleed m/z is set
  std::vector<double> tailing;  // empty when no solvent-tailing m/z is set
  std::unique_ptr<AbundanceHistogram> abundances;
  std::unique_ptr<NoiseHistogram> noise_counts;
};

// Sizes the context's retention-time table (and, but for the .MSF reader, which holds them, its
// scan positions) to the run and allocates the working data; false when memory runs out.
bool allocate_working_data(const DataFileContext& data, AnalysisContext& context, bool bleed_set,
                           bool tailing_set, WorkingData& work) {
  // A negative scan count is treated as an empty run, so the conversion to an unsigned size cannot
  // wrap.
  const auto n = static_cast<std::size_t>(std::max(data.scan_count, 0));
  try {
    context.retention_times.assign(n, 0.0f);
    if (data_file_route(data.type) != DataRoute::OwnMsf) context.scan_positions.assign(n, 0);
    work.tic.assign(n, 0.0);
    if (bleed_set) work.bleed.assign(n, 0.0);
    if (tailing_set) work.tailing.assign(n, 0.0);
    work.abundances = std::make_unique<AbundanceHistogram>();
    work.noise_counts = std::make_unique<NoiseHistogram>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Reads every scan again and feeds its values, with the raised unit, to the abundance histogram.
int refinement_pass(DataFileContext* data, float* const* rows, NoiseStatistics* noise,
                    const AnalysisParameters& p, AbundanceHistogram& histogram, double unit) {
  // The unit stays fixed throughout the pass, because no_reset is 1 and the first-tenth flag is
  // false. Unlike the measuring pass, this one also counts the first and the last scan.
  for (int s = 0; s < data->scan_count; ++s) {
    pump_messages();
    data->mz_row = rows[s % kScanRingRows];
    data->scan = s;
    int points = read_scan(data, s == 0);
    if (points < 0) return points;
    for_each_nonzero(data->mz_row, kFirstMz, p.max_mz, [&](int, float value) {
      abundance_histogram(histogram, noise, std::max<double>(value, noise->minimum_abundance), unit,
                          1, false);
    });
  }
  return 0;
}

}  // namespace

double histogram_median(const double* bins, int count) {
  double entries = entries_of(bins, count);
  // The caller takes -1 as "too few windows" and keeps the default noise factor.
  if (entries < 6) return -1;
  // The interpolation can come close to 0: 49 entries in bin 0 and 51 in bin 1 give 1 - 50 / 51,
  // about 0.02, which is raised to 0.1.
  return std::max(0.1, interpolated_median(bins, count, entries));
}

double median_and_quartile(const double* values, int n, double* quartile) {
  if (n <= 0) {
    if (quartile != nullptr) *quartile = 0;
    return 0;
  }
  std::vector<double> sorted(values, values + n);
  std::sort(sorted.begin(), sorted.end());
  // No averaging of the middle pair: for 10, 20, 30, 40 the quartile is 20 and the median 30.
  if (quartile != nullptr) *quartile = sorted[static_cast<std::size_t>(n / 4)];
  return sorted[static_cast<std::size_t>(n / 2)];
}

double time_below(const double* series, double threshold, const AnalysisParameters* parameters) {
  if (series == nullptr || parameters == nullptr) return -1;
  for (int i = 0; i + 1 < parameters->scan_count; ++i) {
    // Two scans in a row must be below the threshold, so a single low scan does not end the
    // tailing.
    if (series[i] < threshold && series[i + 1] < threshold) {
      if (i == 0) return 0;
      return parameters->retention_times != nullptr ? parameters->retention_times[i] : 0;
    }
  }
  return -1;
}

double abundance_histogram(AbundanceHistogram& histogram, NoiseStatistics* noise, double value,
                           double unit, int no_reset, bool in_first_tenth) {
  // A negative unit reads the histogram instead of counting. Each entry is worth the middle of its
  // bin times noise->abundance_unit, so that field must hold the unit used for counting: 101 with
  // unit 2 lies in bin 50 and is worth 50.5 x 2 = 101.
  if (unit < 0) {
    double entries = 0;
    double total = 0;
    for (int j = 0; j < kHistogramBins; ++j) {
      entries += histogram.counts[j];
      total += (j + 0.5) * histogram.counts[j] * noise->abundance_unit;
    }
    noise->histogram_total = total;
    // This return leaves the counts in place. The caller divides by 100 and gets a factor of 10,
    // which fails its test for more than 10, so no refinement pass starts on top of old counts.
    if (entries < kHistogramBins) return 1000.0;
    double median = interpolated_median(histogram.counts, kHistogramBins, entries) * 100;
    std::memset(histogram.counts, 0, sizeof histogram.counts);
    return median;
  }
  // Earlier counts were made with a larger unit and cannot be mixed with the new one, so they are
  // dropped; the value that sets the unit is not counted itself. After the first tenth a smaller
  // value simply falls into bin 0.
  if (unit > value && in_first_tenth && no_reset == 0) {
    std::memset(histogram.counts, 0, sizeof histogram.counts);
    unit = value <= 1 ? 1.0 : value;
    noise->abundance_unit = unit;
    return unit;
  }
  double bin = std::floor(value / unit);
  // Values of 1000 units or more are not counted and so are absent from histogram_total, which is
  // how a unit that is too small shows up.
  if (bin >= 0 && bin < kHistogramBins) histogram.counts[static_cast<int>(bin)] += 1;
  return unit;
}

void noise_histogram(NoiseHistogram& histogram, float* const* rows, int scan,
                     NoiseStatistics* noise, int mode, const AnalysisParameters* parameters) {
  if (mode == 1) {
    std::memset(histogram.counts, 0, sizeof histogram.counts);
    histogram.spikes = 0;
    noise->noise_factor = kDefaultNoiseFactor;
    return;
  }
  if (mode == 3) {
    double median = histogram_median(histogram.counts, kHistogramBins);
    if (median > 0) noise->noise_factor = kNoiseScale * median;
    noise->spike_count = static_cast<std::int32_t>(histogram.spikes);
    return;
  }
  const int max_mz = parameters->max_mz;
  // A spike is an m/z present in the middle scan and absent from both neighbours. Starting at 3
  // keeps scan 0 out of the comparison.
  if (scan >= 3) {
    const float* before = row_of(rows, scan - 2);
    const float* middle = row_of(rows, scan - 1);
    const float* after = row_of(rows, scan);
    for_each_nonzero(middle, std::max(parameters->low_mz, kFirstMz), max_mz, [&](int i, float) {
      if (before[i] == 0 && after[i] == 0) ++histogram.spikes;
    });
  }
  // Windows close at multiples of 12 from 24 on, since 12 lies below kFirstNoiseScan. The first
  // covers scans 13 to 24, the next 25 to 36, without overlap.
  if (scan < kFirstNoiseScan || scan % kNoiseWindow != 0) return;
  double values[kNoiseWindow];
  double deviations[kNoiseWindow];
  // An m/z counts only where every scan of the window holds it: the m/z absent from the window's
  // first scan, most of them, are passed over at once.
  const float* first = row_of(rows, scan - (kNoiseWindow - 1));
  for_each_nonzero(first, kFirstMz, max_mz, [&](int i, float) {
    bool complete = true;
    double sum = 0;
    for (int k = 0; k < kNoiseWindow && complete; ++k) {
      values[k] = row_of(rows, scan - (kNoiseWindow - 1) + k)[i];
      complete = values[k] != 0;
      sum += values[k];
    }
    if (!complete) return;
    double mean = sum / kNoiseWindow;
    int sign_changes = 0;
    for (int k = 0; k < kNoiseWindow; ++k) {
      deviations[k] = values[k] - mean;
      if (k > 0 && deviations[k] * deviations[k - 1] < 0) ++sign_changes;
    }
    if (sign_changes < kMinSignChanges || mean <= 0) return;
    for (double& d : deviations) d = std::fabs(d);
    // Descending order puts the seventh largest deviation at index 6, so a few outliers in the
    // window do not set its noise.
    std::nth_element(deviations, deviations + kNoiseRank, deviations + kNoiseWindow,
                     std::greater<double>());
    // The deviation is taken relative to the square root of the mean, in rounded tenths: 6 at a
    // mean of 225 gives 6 / 15 = 0.4, hence bin 4. Ratios beyond the range collect in the last
    // bin.
    int bin = static_cast<int>(deviations[kNoiseRank] / std::sqrt(mean) * 10 + 0.5);
    histogram.counts[std::min(bin, kHistogramBins - 1)] += 1;
  });
}

int preprocess_scans(DataFileContext* data, float* const* rows, NoiseStatistics* noise,
                     AnalysisParameters* parameters, AnalysisContext* context) {
  if (data == nullptr || rows == nullptr || noise == nullptr || parameters == nullptr ||
      context == nullptr)
    return kErrorOutOfMemory;
  AnalysisParameters& p = *parameters;
  const int n = std::max(data->scan_count, 0);

  const bool bleed_set = p.column_bleed_mz > 0;
  const bool tailing_set = p.solvent_tailing_mz > 0;
  WorkingData work;
  if (!allocate_working_data(*data, *context, bleed_set, tailing_set, work))
    return kErrorOutOfMemory;
  std::vector<double>& tic = work.tic;
  std::vector<double>& bleed = work.bleed;
  std::vector<double>& tailing = work.tailing;
  AbundanceHistogram& abundances = *work.abundances;
  NoiseHistogram& noise_counts = *work.noise_counts;
  // These pointers refer to the context's vectors, so the context must outlive their use and the
  // vectors must not be resized meanwhile.
  data->retention_times = context->retention_times.data();
  data->scan_positions = context->scan_positions.empty() ? nullptr : context->scan_positions.data();
  data->table_length = static_cast<std::int32_t>(
      std::min(context->retention_times.size(), context->scan_positions.size()));
  p.retention_times = context->retention_times.data();
  p.scan_count = n;
  noise_histogram(noise_counts, rows, 0, noise, 1, &p);

  // 250 scans give 2 segments of 125; 503 give 5 of 100, with scans 500 to 502 in no segment;
  // fewer than 100 give none.
  noise->segment_count = std::min(n / kScansPerSegment, kMaxSegments);
  noise->segment_length = noise->segment_count > 0 ? n / noise->segment_count : 0;
  noise->lowest_mz = kStartLowestMz;
  noise->highest_mz = 0;
  noise->minimum_abundance = kStartMinimum;
  noise->abundance_unit = kStartMinimum;
  double unit = kStartMinimum;
  // The unit can drop only in scans counted before this one. Scan 0 is not counted, so a run of
  // fewer than 20 scans keeps the starting unit throughout the measuring pass.
  const int first_tenth = n / 10;
  const bool own_ms = data_file_route(data->type) == DataRoute::OwnMs;
  double total_abundance = 0;
  PassTotals totals;
  int last_percent = -1;

  // The file is decoded ahead on a second thread while this one measures the scans.
  std::optional<ScanReadAhead> read_ahead(std::in_place, *data);
  for (int s = 0; s < n; ++s) {
    pump_messages();
    if (!report_progress(*context, s, n, last_percent)) return kErrorStopped;
    data->mz_row = rows[s % kScanRingRows];
    data->scan = s;
    int points = read_scan(data, s == 0);
    if (points < 0) return points;

    context->retention_times[static_cast<std::size_t>(s)] = static_cast<float>(data->scan_time);
    if (points == 0 && s > 0) ++noise->empty_scans;
    for (int k = 0; k < data->point_count; ++k) {
      int mz = data->mz_list[k];
      if (mz > 1 && mz < noise->lowest_mz) noise->lowest_mz = mz;
      if (mz > noise->highest_mz) noise->highest_mz = mz;
      double abundance = data->abundance_list[k];
      if (abundance >= 1.0 && abundance < noise->minimum_abundance)
        noise->minimum_abundance = abundance;
    }
    if (own_ms) {
      totals.merged += data->merged_points;
      totals.high_defects += data->high_mass_defects;
    }
    const float* row = data->mz_row;
    double scan_total = store_scan_tic(rows, s, p.low_mz, p.max_mz);
    total_abundance += scan_total;
    tic[static_cast<std::size_t>(s)] = scan_total;
    if (bleed_set)
      bleed[static_cast<std::size_t>(s)] =
          p.column_bleed_mz < p.max_mz ? row[p.column_bleed_mz] : 0;
    if (tailing_set)
      tailing[static_cast<std::size_t>(s)] =
          p.solvent_tailing_mz < p.max_mz ? row[p.solvent_tailing_mz] : 0;

    // The first and last scans contribute to the totals, the m/z range and the minimum abundance,
    // but not to the point count, histograms or segment tables. Past this line scan s - 1 exists.
    if (s < 1 || s > n - 2) continue;
    const float* previous = row_of(rows, s - 1);
    // Without segments the index equals the count, which avoids a division by zero and makes
    // in_segment false.
    int segment = noise->segment_length > 0 ? s / noise->segment_length : noise->segment_count;
    bool in_segment = segment < noise->segment_count;
    for_each_nonzero(row, kFirstMz, p.max_mz, [&](int i, float value) {
      double v = std::max<double>(value, noise->minimum_abundance);
      if (in_segment && i < kNoiseTableMz) {
        if (previous[i] == 0) noise->onset_counts[segment][i] += 2;
        noise->occurrence_counts[segment][i] += 1;
      }
      // The returned unit must be carried into the next call, as a smaller value may just have
      // replaced it.
      unit = abundance_histogram(abundances, noise, v, unit, 0, s < first_tenth);
      if (is_saturated(v)) ++totals.saturated;
    });
    totals.points += points;
    noise_histogram(noise_counts, rows, s, noise, 2, &p);
  }
  // Ends the read-ahead before the refinement passes read the scans again from the first.
  read_ahead.reset();
  noise_histogram(noise_counts, rows, n, noise, 3, &p);
  const double k = noise->noise_factor;

  level_and_quartile(tic, 0, n / 2, k, &noise->tic_level_start, &noise->tic_quartile_start);
  level_and_quartile(tic, n * 9 / 10, n / 10, k, &noise->tic_level_end, &noise->tic_quartile_end);
  if (bleed_set) {
    level_and_quartile(bleed, 0, n / 2, k, &noise->bleed_level_start, &noise->bleed_quartile_start);
    level_and_quartile(bleed, n * 9 / 10, n / 10, k, &noise->bleed_level_end,
                       &noise->bleed_quartile_end);
  }
  // Levels are square roots divided by K, so a multiple m becomes the abundance (K x m) squared:
  // with K = 2, the multiple 10 stands for 400.
  if (tailing_set && p.solvent_tailing_mz < p.max_mz)
    for (int j = 0; j < kTailingLevels; ++j)
      noise->tailing_times[j] =
          time_below(tailing.data(), k * k * kTailingMultiples[j] * kTailingMultiples[j], &p);

  // The factor is the median in units, so factor x unit is the median abundance. This call also
  // sets histogram_total, which the loop condition reads.
  double factor = abundance_histogram(abundances, noise, 0, -1, 0, false) / 100;
  double level = factor * unit;
  double previous_level = 0;
  bool have_previous = false;
  // Refining goes on while the histogram accounts for less than a quarter of the summed abundance
  // and the median lies above 10 units.
  for (int pass = 0; pass < kMaxRefinementPasses &&
                     total_abundance * 0.25 > noise->histogram_total && factor > 10;
       ++pass) {
    // The unit jumps to K squared if that is larger and doubles otherwise: from 2 with K = 3 it
    // goes to 9, then 18.
    unit = k * k > unit ? k * k : unit * 2;
    noise->abundance_unit = unit;
    // Stops once the median abundance has settled: 100 followed by 115 differs by 15 / 115, about
    // 13 percent. The first round has nothing to compare with.
    if (have_previous && level != 0 && std::fabs(level - previous_level) / level < 0.2) break;
    int code = refinement_pass(data, rows, noise, p, abundances, unit);
    if (code < 0) return code;
    previous_level = level;
    have_previous = true;
    factor = abundance_histogram(abundances, noise, 0, -1, 0, false) / 100;
    level = factor * unit;
  }

  noise->saturated_values = static_cast<std::int32_t>(totals.saturated);
  noise->abundance_factor = factor;
  if (k != 0) {
    double ratio = std::sqrt(factor * noise->minimum_abundance) / k;
    if (ratio > kMaxSignalRatio) {
      noise->abundance_factor = kMaxSignalRatio * k / std::sqrt(unit);
      ratio = std::sqrt(noise->abundance_factor * noise->minimum_abundance) / k;
    }
    // Maps the ratio into the range from 0 up to 1: a ratio of 4 gives 0.8.
    noise->signal_fraction = ratio / (ratio + 1);
  }
  // Must precede the percentages, which divide by the point count. A nonzero count also means at
  // least three scans, so n is not 0 below.
  if (totals.points == 0) return kErrorNoPoints;
  double points = static_cast<double>(totals.points);
  // The share of m/z slots filled per scan: 6000 points over m/z 41 to 100 and 200 scans give 6000
  // / (60 x 200) = 0.5.
  noise->peaks_per_unit =
      points / (static_cast<double>(noise->highest_mz - noise->lowest_mz + 1) * n);
  noise->merged_percent = static_cast<std::int32_t>(totals.merged * 100 / totals.points);
  noise->high_defect_percent = static_cast<std::int32_t>(totals.high_defects * 100 / totals.points);
  noise->spike_percent =
      static_cast<std::int32_t>(noise->spike_count * std::int64_t{100} / totals.points);
  noise->total_abundance = total_abundance;
  return 0;
}
