// Peak measurements over the scan rows.
#include "main/engine/peaks/peak_measurements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "main/engine/input/scan_rows.h"
#include "main/engine/support/message_sinks.h"

namespace {

// Starting value for a running minimum, so the first value that passes the noise floor replaces
// it.
constexpr float kLargestFloat = 3.4028235e38f;
constexpr int kBaselineLines = 10;  // lines tried before the baseline is given up

// Reads 0 outside the profile, so callers can look one step past either end without a bounds test.
float value_at(const float* profile, int length, int index) {
  return index >= 0 && index < length ? profile[index] : 0.0f;
}

bool inside(int index, int length) {
  return index >= 0 && index < length;
}

// The indices must differ, as their distance is the divisor; subtract_peak_baseline returns early
// when they are equal.
double slope_between(const float* values, int r, int o) {
  return (static_cast<double>(values[o]) - values[r]) / (o - r);
}

// The first index of [from, to) whose value lies below the line of `slope` through `anchor`. The
// line is measured from that point of it, so the point itself never lies below by rounding.
int first_below(const float* values, int from, int to, int anchor, double slope) {
  for (int i = from; i < to; ++i)
    if (values[i] < values[anchor] + slope * (i - anchor)) return i;
  return -1;
}

}  // namespace

int apex_bin(float* const* rows, int scan, int column, const AnalysisParameters& parameters) {
  const int scans = parameters.scan_count;
  double v = ring_value(rows, scan, column, scans);
  double q = ring_value(rows, scan + 1, column, scans);
  // The first scan has no left neighbour for the parabola, so a fall towards the next scan gets
  // the fixed bin 1.
  if (scan == 0) return v > q ? 1 : kNoPeak;
  double p = ring_value(rows, scan - 1, column, scans);
  // Equal neighbours pass this test. A top shared by two scans is therefore reported at both, as
  // bin 9 at the earlier scan and bin 0 at the later one.
  if (v == 0 || p > v || q > v) return kNoPeak;
  double r = 2 * v - p - q;
  // All three values are equal here, so there is no curvature to divide by.
  if (r == 0) return kNoPeak;
  // The TIC column skips both tests below, which concern the trace of a single ion.
  if (column != kTicSlot) {
    if (p == 0 && q == 0) return kNoPeak;  // a one-scan spike
    if (is_saturated(v) && (is_saturated(p) || is_saturated(q))) return kNoPeak;
  }
  double u = (q - p) / (2 * r);
  // With neither neighbour above the apex, u lies within -0.5 to 0.5. Subtracting 0.01 keeps u =
  // 0.5 in bin 9 (9.99), and truncation towards zero takes -0.01 to bin 0. A symmetric peak gives
  // 4.99, hence bin 4.
  int bin = static_cast<int>(10 * u + 5 - 0.01);
  if (bin < 0 || bin > 9) {
    report_error_message("Bin out of range");
    bin = std::clamp(bin, 0, 9);
  }
  return bin;
}

void fit_straight_line(const double* x, const double* y, int count, double* intercept,
                       double* slope) {
  double sum_x = std::accumulate(x, x + count, 0.0);
  double sum_y = std::accumulate(y, y + count, 0.0);
  double mean_x = count > 0 ? sum_x / count : 0;
  double numerator = 0, denominator = 0;
  for (int i = 0; i < count; ++i) {
    // Centring x alone is enough, because the deviations of x sum to zero and the mean of y drops
    // out.
    numerator += y[i] * (x[i] - mean_x);
    denominator += (x[i] - mean_x) * (x[i] - mean_x);
  }
  *slope = denominator != 0 ? numerator / denominator : 0;
  *intercept = count > 0 ? (sum_y - *slope * sum_x) / count : 0;
}

void subtract_peak_baseline(float* values, int count, int apex) {
  if (count <= 0 || apex < 0 || apex >= count) return;
  int r = apex;  // the first smallest value left of the apex that lies below it
  for (int i = 0; i < apex; ++i)
    if (values[i] < values[r]) r = i;
  int o = static_cast<int>(std::min_element(values + apex, values + count) - values);
  // Both searches ended on the apex, so nothing is lower on either side and two points for a line
  // are missing.
  if (o == r) return;
  double slope = 0;
  bool settled = false;
  // Moving one foot tilts the line and can put points on the other side below it, so each move
  // starts again with the left side. The left foot stays at or before the apex and the right foot
  // at or after it, so they cannot meet.
  for (int line = 0; line < kBaselineLines; ++line) {
    slope = slope_between(values, r, o);
    int left = first_below(values, 0, apex, r, slope);
    if (left >= 0) {
      r = left;
      continue;
    }
    int right = first_below(values, apex + 1, count, o, slope);
    if (right >= 0) {
      o = right;
      continue;
    }
    settled = true;
    break;
  }
  // Without a settled line the values stay exactly as they came in.
  if (!settled) return;
  const double intercept = values[r] - slope * r;
  for (int i = 0; i < count; ++i)
    values[i] = std::max(0.0f, static_cast<float>(values[i] - (slope * i + intercept)));
  // The values are 0 or above here: where the smallest is 0 the subtraction changes nothing.
  float smallest = *std::min_element(values, values + count);
  if (smallest != 0)
    for (int i = 0; i < count; ++i) values[i] -= smallest;
}

// Walks outward from the apex, tracking the lowest value so far, a first clear rise and the point
// where the fall is nearly complete. The returned extent is capped by the rise and, when a half
// width is asked for and found, by four times that width.
int peak_extent(const float* profile, int length, int apex, int steps, double noise_factor,
                int direction, ExtentDetail* detail) {
  if (detail != nullptr) {
    detail->rise_limited = 0;
    detail->settle = 0;
    if (detail->half_width != nullptr) *detail->half_width = 0;
  }
  if (steps < 1) return 0;
  // The largest of the apex and its two neighbours counts as the top, since the profile may peak
  // one scan beside the given index.
  double top = value_at(profile, length, apex);
  if (apex > 0) top = std::max<double>(top, value_at(profile, length, apex - 1));
  top = std::max<double>(top, value_at(profile, length, apex + 1));
  // The steps whose index lies inside the profile, in the order they are walked.
  const int first_step = std::max(1, direction > 0 ? -apex : apex - (length - 1));
  // The smallest value on the walk is found first, because the stop levels in the main loop are
  // fractions of the whole fall.
  const int last_step = std::min(steps, direction > 0 ? length - 1 - apex : apex);
  double low = top;
  for (int j = first_step; j <= last_step; ++j)
    low = std::min<double>(low, profile[apex + direction * j]);
  const double range = top - low;
  // Noise grows with the square root of the level, taken here at the lowest value of the walk.
  const double noise = std::sqrt(std::max(low, 0.0)) * noise_factor;

  double minimum = top, last = top;
  int extent = 1, rise = 0, settle = 0, stopped_at = steps + 1;
  bool end_phase = false;
  for (int i = 1; i <= steps; ++i) {
    int index = apex + direction * i;
    if (!inside(index, length)) {
      stopped_at = i;
      break;
    }
    double t = profile[index];
    // A single zero sets the minimum and the walk goes on; a second zero in a row ends it, and the
    // extent is the first of the two.
    if (t == 0 && !end_phase) {
      minimum = 0;
      extent = i;
      if (last == 0) {
        extent = i - 1;
        stopped_at = i;
        break;
      }
    }
    if (is_saturated(t)) {
      stopped_at = i;
      break;
    }
    // Keeps only the first rise, and the walk continues past it. With a minimum of 20 and noise 2,
    // a value of 32 at step 4 records 4, while 45 exceeds the tenfold limit and records 3, leaving
    // out the risen scan.
    if (i < steps && rise == 0 && t > minimum + 5 * noise)
      rise = (i >= 2 && t > minimum + 10 * noise) ? i - 1 : i;
    if (t < minimum && !end_phase) {
      minimum = t;
      extent = i;
    }
    // The extent freezes once 95 % of the fall is reached within the noise, and the walk settles
    // at 99 %. For top 1000, low 100 and noise 10, these are values of at most 155 and 119.
    if (top - t >= 0.95 * range - noise) {
      if (!end_phase) {
        end_phase = true;
        minimum = t;
        extent = i;
      }
      if (top - t >= 0.99 * range - noise) {
        settle = i;
        stopped_at = i;
        break;
      }
    }
    last = t;
  }
  extent = std::min(extent, stopped_at);
  // A walk that never reached the settle level uses its extent instead, so settle is never below
  // the extent at this point.
  settle = std::max(settle, extent);
  int rise_limited = rise > 0 ? std::min(settle, rise) : settle;
  if (rise > 0) extent = std::min(extent, rise);

  if (detail != nullptr) {
    detail->rise_limited = rise_limited;
    detail->settle = settle;
    if (detail->half_width != nullptr) {
      // The half level lies midway between the base given by the caller and the top, not midway
      // above zero.
      double half = detail->base + (top - detail->base) / 2;
      double previous = top;
      for (int j = 1; j <= steps - 1; ++j) {
        double value = value_at(profile, length, apex + direction * j);
        // A value above the top belongs to another peak, so the search ends and the half width
        // stays 0.
        if (value > top && j > 1) break;
        // The crossing is interpolated between two scans. With top 100, base 0 and values 80 then
        // 40, it lies at 1 + 30 / 40 = 1.75 scans, which caps the extent at 7.
        if (value < half) {
          *detail->half_width = (j - 1) + (previous - half) / (previous - value);
          extent = std::min(extent, static_cast<int>(4 * *detail->half_width));
          break;
        }
        previous = value;
      }
    }
  }
  return extent;
}

// Finds the reach on both sides, copies that window with small values patched, removes a baseline,
// and measures the apex over a line fitted to the lower points.
double measure_peak_height(int scan, float* const* rows, int column, PeakHeight* out,
                           const NoiseStatistics& noise, const AnalysisParameters& parameters,
                           double local_noise, int min_half_window, bool floor_to_minimum,
                           bool ion_count_mode) {
  // Cleared first, so every early return leaves a window of 0 in the output.
  if (out != nullptr) *out = PeakHeight{};
  const int scans = parameters.scan_count;
  const int width = std::min(parameters.width, kMaxPeakWidth);
  const double apex = ring_value(rows, scan, column, scans);

  // The reach on either side. The right one may end one scan past the run, which reads 0.
  int left_room = std::min(width, scan);
  int right_room = std::min(width, scans - scan);
  int left = 0, right = 0;
  if (right_room > 0 && left_room >= 0) {
    // From scan - left_room >= 0 on; only the last value may lie past the run, and reads 0.
    float copy[2 * kMaxPeakWidth + 1];
    // The apex sits at index left_room of the copy, which both calls of peak_extent rely on.
    int length = left_room + right_room + 1;
    const int inside_run = std::min(length, scans - (scan - left_room));
    for (int i = 0; i < inside_run; ++i)
      copy[i] = rows[static_cast<unsigned>(scan - left_room + i) % kScanRingRows][column];
    std::fill(copy + inside_run, copy + length, 0.0f);
    left = peak_extent(copy, length, left_room, left_room, noise.noise_factor, -1, nullptr);
    right = peak_extent(copy, length, left_room, right_room, noise.noise_factor, +1, nullptr);
  }
  // A missing left reach is accepted, as at scan 0, but a missing right reach means there is no
  // peak to measure.
  if (left < 0 || right == 0) return 0;

  // The minimum reach may widen the window but not beyond the run. Any cut to the array size falls
  // on the right end, so the apex index stays equal to left.
  left = std::min(std::max(left, min_half_window), scan);
  right = std::min(std::max(right, min_half_window), scans - scan - 1);
  int n = std::min(left + right + 1, kMaxPeakWindow);
  if (n <= 2) return 0;

  const double factor = noise.abundance_factor >= 1 ? noise.abundance_factor : 1.0;
  const float floor = static_cast<float>(factor * noise.minimum_abundance * 1.414 * local_noise);
  float window[kMaxPeakWindow];
  float minimum = kLargestFloat;
  for (int i = 0; i < n; ++i) {
    const int s = scan - left + i;  // from scan - left >= 0 on
    float value = ring_value(rows, s, column, scans);
    // Only values at or above the floor enter the minimum, so patched values cannot lower it.
    if (value >= floor) {
      window[i] = value;
      minimum = std::min(minimum, value);
      continue;
    }
    // A small value between two nonzero neighbours is bridged by the lower one. With a floor of
    // 10, a 0 between 40 and 30 becomes 30; beside another 0 it becomes 10.
    float previous = s == 0 ? floor : ring_value(rows, s - 1, column, scans);
    float next = ring_value(rows, s + 1, column, scans);
    window[i] = (previous != 0 && next != 0) ? std::max(std::min(previous, next), floor) : floor;
  }
  if (floor_to_minimum)
    for (int i = 0; i < n; ++i) window[i] = std::max(window[i], minimum);

  subtract_peak_baseline(window, n, left);

  // A line through the lower half of the points beside the apex is the local base.
  int order[kMaxPeakWindow];
  int points = 0;
  for (int i = 0; i < n; ++i)
    if (i != left) order[points++] = i;
  // Equal values keep their window order; std::sort, unlike std::stable_sort, needs no buffer.
  std::sort(order, order + points, [&](int a, int b) {
    return window[a] < window[b] || (window[a] == window[b] && a < b);
  });
  // For nine values this keeps the five lowest of the eight beside the apex; for the smallest
  // window of three it keeps both.
  int kept = (n - 1) / 2 + 1;
  double xs[kMaxPeakWindow], ys[kMaxPeakWindow];
  for (int k = 0; k < kept; ++k) {
    xs[k] = order[k];
    ys[k] = window[order[k]];
  }
  double intercept = 0, slope = 0;
  fit_straight_line(xs, ys, kept, &intercept, &slope);
  double base = left * slope + intercept;
  double height = window[left] - base;
  // Each neighbour above the base adds half its excess, which steadies the height when the apex
  // falls between scans. An excess of 100 with neighbours at 60 and 40 gives 150.
  double extra = 0;
  if (left > 0 && window[left - 1] > base) extra += window[left - 1] - base;
  if (left + 1 < n && window[left + 1] > base) extra += window[left + 1] - base;

  double noise_units = 1;
  if (ion_count_mode) {
    double tic = ring_value(rows, scan, kTicSlot, scans);
    noise_units =
        tic > 0 ? parameters.ion_count_factor * std::sqrt(parameters.ion_count * apex / tic) : 1;
  } else {
    // Uses the raw apex, not the baseline-corrected one, and never less than 1, so weak signals
    // are not magnified.
    double k = noise.noise_factor * std::sqrt(std::max(apex, 0.0));
    noise_units = k > 1 ? k : 1;
  }
  if (out != nullptr) *out = PeakHeight{noise_units, n, left};
  return (extra / 2 + height) / noise_units;
}

// Distances are taken from the interpolated apex, not from the scan itself. With apex 100, next
// scan 40, bin 7 and noise 10, the distance is 0.8 and the slope 60 / 8 = 7.5.
double peak_sharpness(double apex_abundance, int scan, int bin, float* const* rows, int column,
                      double noise, double floor_level, const AnalysisParameters& parameters) {
  const int scans = parameters.scan_count;
  double left = 0, right = 0;
  for (int i = -parameters.width; i <= parameters.width; ++i) {
    if (i == 0 || scan + i < 0) continue;
    if (scan + i >= scans) break;
    double y = std::max<double>(ring_value(rows, scan + i, column, scans), floor_level);
    // For bins 0 to 9 the offset is -0.5 to 0.4, so with scan 0 of the window skipped the distance
    // is at least 0.5 and never zero.
    double distance = std::fabs(i - (bin - 5) / 10.0);
    double slope = (apex_abundance - y) / (distance * noise);
    if (i > 0)
      right = std::max(right, slope);
    else
      left = std::max(left, slope);
  }
  // Nothing precedes the first scan, so its left side counts as a fall to zero within one scan.
  if (scan == 0) left = apex_abundance / noise;
  return left + right;
}

void measure_profile_extents(const float* profile, int length, int apex_scan,
                             const AnalysisParameters& parameters, const NoiseStatistics& noise,
                             PeakExtents* extents) {
  *extents = PeakExtents{};
  const int width = parameters.width;
  int left_room = std::min(width, apex_scan);
  int right_room = std::max(std::min(width, parameters.scan_count - apex_scan - 1), 0);
  // At the first scan there is no left side to walk; the right reach is simply the room available
  // and both half widths stay 0.
  if (apex_scan < 1) {
    extents->right = right_room;
    extents->right_rise_limited = right_room;
    return;
  }
  double base = profile[0];
  for (int i = 0; i <= std::min(left_room + right_room + 1, length - 1); ++i)
    base = std::min<double>(base, profile[i]);
  ExtentDetail left{&extents->left_half_width, base};
  ExtentDetail right{&extents->right_half_width, base};
  extents->left = peak_extent(profile, length, width, left_room, noise.noise_factor, -1, &left);
  extents->right = peak_extent(profile, length, width, right_room, noise.noise_factor, +1, &right);
  extents->left_rise_limited = left.rise_limited;
  extents->right_rise_limited = right.rise_limited;
  extents->left_settle = left.settle;
  extents->right_settle = right.settle;
  // A half width of 0 means not found. If only one side was found, the other takes its extent; if
  // neither was, the right takes its extent and the left stays 0.
  bool right_found = extents->right_half_width != 0;
  bool left_found = extents->left_half_width != 0;
  if (right_found && left_found) {
    extents->both_widths_found = 1;
  } else if (right_found) {
    extents->left_half_width = extents->left;
  } else {
    extents->right_half_width = extents->right;
  }
}

int recentre_profile(int scan, float* profile, int half, int output_length) {
  int top = half;
  float best = 0;
  // The strict comparison lets the earliest of equal values win. If none is above 0, the top stays
  // at index half.
  for (int index = half - 1; index <= half + 1; ++index) {
    if (index >= 0 && profile[index] > best) {
      best = profile[index];
      top = index;
    }
  }
  // The shift is 0 to 2, which is why two values beyond output_length are needed. With half 10 and
  // the top at 11, the profile moves by 2 and the result is scan + 1.
  int shift = top - half + 1;
  if (shift > 0)
    std::memmove(profile, profile + shift, sizeof(float) * static_cast<std::size_t>(output_length));
  return scan + top - half;
}

double retention_index_at(double retention_time, const AnalysisParameters& parameters) {
  const int type = parameters.analysis_type;
  const CalibrationEntries& table = parameters.calibration;
  if ((type != 1 && type != 3 && type != 5) || table.count < 2) return 0;
  // Picks the first entry later than the given time, or the last entry if there is none, so the
  // times must ascend.
  int i = table.count - 1;
  for (int j = 0; j < table.count; ++j) {
    if (retention_time < table.retention_times[j]) {
      i = j;
      break;
    }
  }
  // Before the first entry the first segment is extended, and after the last entry the last one.
  // With times 5 and 10 and indices 800 and 900, time 7 gives 900 - 3 * 100 / 5 = 840.
  int k = i == 0 ? 1 : i;
  double span = table.retention_times[k] - table.retention_times[k - 1];
  if (span == 0) return 0;
  return table.retention_indices[i] +
         (retention_time - table.retention_times[i]) *
             (table.retention_indices[k] - table.retention_indices[k - 1]) / span;
}

double ion_rates_at(int scan, const NoiseStatistics& noise, int mz, double* occurrence) {
  if (occurrence != nullptr) *occurrence = 0;
  const int length = noise.segment_length;
  const int segments = noise.segment_count;
  if (length <= 0 || segments <= 0 || mz < 0 || mz >= kNoiseTableMz) return 0;
  // Counts are taken to hold at the middle of their segment. With length 100, scan 175 shifts to
  // 125, a quarter of the way from segment 1 to segment 2.
  int shifted = scan - length / 2;
  int g = std::min(shifted / length, segments - 1);
  if (g < 0) g = 0;
  double onset = noise.onset_counts[g][mz];
  double occurs = noise.occurrence_counts[g][mz];
  // Before the middle of the first segment and after that of the last, the counts are held
  // constant rather than extrapolated.
  if (shifted > 0 && g < segments - 1) {
    double fraction = static_cast<double>(shifted % length) / length;
    onset += (noise.onset_counts[g + 1][mz] - onset) * fraction;
    occurs += (noise.occurrence_counts[g + 1][mz] - occurs) * fraction;
  }
  if (occurrence != nullptr) *occurrence = occurs / length;
  return onset / length;
}
