// Fitting every m/z of a window with the model profiles: the component's spectrum, its flags, its
// S/N, profile and areas.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/least_squares.h"
#include "main/engine/support/message_sinks.h"
#include "platform/c_locale.h"

namespace {

// Decides which m/z belong to a component by fitting each ion's readings over the peak window as a
// straight baseline plus one to three scaled model profiles. The main function cuts and levels the
// model profiles once, then for each m/z fills unread scans with a background level, fits,
// estimates the key model's part of the peak, and rejects, flags or accepts it. The helpers supply
// the noise of a reading, the background level and the misfit of a fit. Sums over the accepted
// ions then give the S/N, the scaled profile and the areas.
constexpr double kLargestFloat = 3.4028235e38;
constexpr int kMaxBackgroundHalfWindow = 49;

// The allowed misfit for a peak shape setting; a smaller value demands a closer match with the
// model profiles.
double shape_tolerance(int peak_shape) {
  if (peak_shape == 0) return 0.5;
  if (peak_shape == 1) return 0.25;
  return 0.1;
}

// The model rows' profiles over the window, their minimum subtracted.
struct WindowProfiles {
  float values[kMaxFitModels][kModelProfileLength] = {};
  const float* pointers[kMaxFitModels] = {};
  float key_minimum = 0;
};

}  // namespace

// The result is proportional to the square root of the abundance's part of the total, so an
// abundance equal to the total gives ion_count_factor * sqrt(ion_count). The small value for zero
// keeps a caller that divides by the noise from dividing by zero.
double ion_count_noise(const AnalysisParameters& p, double abundance, double tic) {
  if (abundance == 0) return 0.001;
  double total = tic > 0 ? tic : abundance;
  return p.ion_count_factor * std::sqrt(p.ion_count * abundance / total);
}

// Estimates what an ion reads around a scan when no peak is there, from up to 49 scans on either
// side. The result never exceeds cap and is 0 when no scan has a reading.
double background_level_at(float* const* rows, int scan, int mz, int half_window, double cap,
                           int scans) {
  const int w = std::min(half_window, kMaxBackgroundHalfWindow);
  float readings[2 * kMaxBackgroundHalfWindow + 1];
  int missing = 0;
  double smallest = 0;
  for (int i = -w; i <= w; ++i) {
    float value = ring_value(rows, scan + i, mz, scans);
    readings[i + w] = value;
    if (value == 0) {
      ++missing;
    } else if (smallest == 0 || value < smallest) {
      smallest = value;
    }
  }
  double level = smallest;
  // The median counts unread scans as zeros, so it is used only while they are fewer than w. With
  // w = 5 and 4 zeros among 11 readings, index 5 is the second smallest real reading. With more
  // zeros the smallest real reading stands.
  if (missing < w) {
    std::nth_element(readings, readings + w, readings + 2 * w + 1);
    level = std::max<double>(readings[w], smallest);
  }
  return std::min(cap, level);
}

// Returns the summed absolute deviation relative to the summed data, and through misfit the same
// deviation on the noise scale. The fitted profiles must already be multiplied by their
// coefficients; only the baseline is evaluated here, with positions counted from 1.
double fit_residual(const float* const* fitted, int model_count, int n, const double* coefficients,
                    const NoiseStatistics& noise, const float* data, double* misfit,
                    bool ion_count_mode) {
  double residual = 0, data_sum = 0;
  const double floor = noise.minimum_abundance;
  for (int j = 0; j < n; ++j) {
    double baseline = coefficients[0] + coefficients[1] * (j + 1);
    double h = baseline;
    for (int k = 0; k < model_count; ++k) h += fitted[k][j];
    // Scans where both the reading and the fit are down at the abundance floor would add noise but
    // no information about the shape.
    if (data[j] < floor && h < 2 * floor) continue;
    residual += std::fabs(std::max(h, 0.0) - data[j]);
    data_sum += model_count == 1 ? data[j] - baseline : data[j];
  }
  if (residual == 0) {
    *misfit = 0;
    return 0;
  }
  // Without data to compare with, the ratio becomes huge, so that the caller's shape test rejects
  // the ion.
  double result = data_sum != 0 ? residual / data_sum : kLargestFloat;
  *misfit = ion_count_mode
                ? std::sqrt(std::max(result, 0.0)) * 100
                : (noise.noise_factor != 0 ? std::sqrt(residual) / noise.noise_factor : 0);
  return result;
}

// Returns the number of unflagged entries; 0 means that no component resulted. The key model is
// row 0 of the set and the other m - 1 rows are its neighbours. The out argument is reset first,
// so nothing of an earlier fit survives.
int fit_component_profiles(int m, const ModelSet& set, int c, float* const* rows,
                           const PeakExtents& extents, const NoiseStatistics& noise,
                           ResolvedComponent& out, const ModelPeak& key,
                           const AnalysisParameters& p) {
  out = ResolvedComponent{};
  const int scans = p.scan_count;
  const int width = p.width;
  out.apex_scan = c;
  out.left_extent = extents.left;
  out.right_extent = extents.right;
  out.retention_time = key.retention_time;
  out.retention_index = key.retention_index;
  out.width = key.width;
  out.width_flag = key.width_flag;
  out.sharpness = key.sharpness;
  // Starting from 1 keeps later scaling by this value finite; an accepted ion is above 1 and
  // replaces it.
  out.largest_abundance = 1.0;
  out.noise_level =
      noise.abundance_unit * (noise.abundance_factor > 1 ? noise.abundance_factor : 1.0);
  out.model_count = m;
  for (int k = 0; k < m && k < kMaxComponentModels; ++k) out.model_mz[k] = set.rows[k].model_mz;

  int left = extents.left;
  int right = extents.right;
  const bool targeted = key.kind == kModelTargeted;
  if (targeted) {
    left = extents.left_settle;
    right = extents.right_settle;
    out.left_extent = left;
    out.right_extent = right;
  }
  int n = std::min(left + right + 1, kModelProfileLength);
  // The fit has m + 2 unknowns, two for the baseline and one for each model, and needs at least as
  // many scans: three models need five.
  if (n < m + 2 || c - left < 0 || m < 1 || m > kMaxFitModels) return 0;

  // Window profiles from the profile buffers (apex at index width), each less its minimum.
  WindowProfiles window;
  // With width 12 and left 5, the window starts at buffer index 7 and the apex lands at window
  // index 5, which is left.
  const int first = width - left;
  double apex_before = 0;
  for (int k = 0; k < m; ++k) {
    float* values = window.values[k];
    for (int j = 0; j < n; ++j) {
      int index = first + j;
      values[j] = index >= 0 && index < kModelProfileLength ? set.rows[k].profile[index] : 0.0f;
    }
    // The baseline of the fit takes up any constant part, so each profile is reduced to its shape
    // above its lowest point. The key's minimum is kept to recover its original height.
    float minimum = *std::min_element(values, values + n);
    if (k == 0) {
      window.key_minimum = minimum;
      apex_before = values[left];
    }
    for (int j = 0; j < n; ++j) values[j] -= minimum;
    window.pointers[k] = values;
  }
  int apex_index = left;
  int reading_scan = c;
  // A targeted window need not have its maximum at the given scan. If the scan is 200, left is 6
  // and the key is highest at index 8, the TIC and the ion readings are taken from scan 202.
  if (targeted) {
    apex_index = static_cast<int>(std::max_element(window.values[0], window.values[0] + n) -
                                  window.values[0]);
    apex_before = window.values[0][apex_index] + window.key_minimum;
    reading_scan = c - left + apex_index;
  }
  const double h_key = apex_before;
  const double tic = ring_value(rows, reading_scan, kTicSlot, scans);
  // Ion counting noise applies only when it is configured and the scan's TIC reaches the ion
  // count; otherwise noise is the noise factor times a square root.
  const bool ion_mode = p.ion_count_factor != 0 && tic >= p.ion_count;
  const double k_noise = noise.noise_factor;
  const double abundance_factor = noise.abundance_factor;
  const double tolerance = shape_tolerance(p.peak_shape);

  double apex_sum = 0, clean_sum = 0;
  float data[kModelProfileLength];
  float fitted_values[kMaxFitModels][kModelProfileLength];
  const float* fitted[kMaxFitModels] = {fitted_values[0], fitted_values[1], fitted_values[2]};
  double coefficients[2 + kMaxFitModels];

  // The rows of the window's scans (null outside the run), read for every m/z.
  const float* window_rows[kModelProfileLength];
  for (int j = 0; j < n; ++j) window_rows[j] = ring_row(rows, c - left + j, scans);
  const float* reading_row = ring_row(rows, reading_scan, scans);
  auto at = [](const float* row, int mz) { return row != nullptr ? row[mz] : 0.0f; };

  const int first_mz = std::max(p.low_mz, 2);
  // This bound is exclusive and no larger than the arrays indexed by m/z below.
  const int last_mz = std::min(p.max_mz, kMaxComponentEntries);
  // Every m/z is fitted over the same model profiles.
  ProfileFit profile_fit;
  profile_fit.prepare(m, window.pointers, n);
  // Most m/z are read in no scan of the window: they have no fit. The apex scan's sum is taken in
  // the order of the m/z as well; one entry at most for each m/z keeps the entries below their
  // limit.
  if (reading_row != nullptr)
    for_each_nonzero(reading_row, first_mz, last_mz, [&](int, float value) { apex_sum += value; });
  std::array<bool, kMaxComponentEntries> read_in_window{};
  for (int j = 0; j < n; ++j)
    if (window_rows[j] != nullptr)
      for_each_nonzero(window_rows[j], first_mz, last_mz,
                       [&](int mz, float) { read_in_window[static_cast<std::size_t>(mz)] = true; });
  for (int i = first_mz; i < last_mz; ++i) {
    if (!read_in_window[static_cast<std::size_t>(i)]) continue;
    bool present_everywhere = true;
    double smallest = 0;
    for (int j = 0; j < n; ++j) {
      float value = at(window_rows[j], i);
      data[j] = value;
      if (value == 0) {
        present_everywhere = false;
      } else if (smallest == 0 || value < smallest) {
        smallest = value;
      }
    }

    double occurrence = 0;
    double onset = ion_rates_at(reading_scan, noise, i, &occurrence);
    // The first product only decides whether the threshold stays at zero; otherwise it is computed
    // again with signal_fraction in place of abundance_factor.
    double q = std::sqrt(onset) * noise.minimum_abundance * abundance_factor;
    if (q != 0) q = std::sqrt(onset) * noise.signal_fraction * noise.minimum_abundance;
    // For an ion with gaps this is the cap on its background. With q = 10, a smallest reading of
    // 30 and an occurrence of 0.25, it is 10 + 20 * 0.25 = 15.
    double floor =
        present_everywhere ? smallest : (smallest >= q ? q + (smallest - q) * occurrence : q);
    // Unread scans get the background level, since zeros would pull the fitted line and profiles
    // down.
    if (!present_everywhere) {
      double background = background_level_at(rows, c, i, width, floor, scans);
      for (int j = 0; j < n; ++j)
        if (data[j] == 0) data[j] = static_cast<float>(background);
    }

    double peak = 0;
    int peak_index = left;
    if (targeted) {
      // Leaves scan 0 of the run out of the search for the maximum: a window starting at scan 0
      // begins at index 1, any later one at index 0.
      int from = c - left < 2 ? std::max(1 - (c - left), 0) : 0;
      bool any = false;
      for (int j = from; j < n; ++j) {
        float value = at(window_rows[j], i);
        if (value != 0) any = true;
        if (value > peak) {
          peak = value;
          peak_index = j;
        }
      }
      if (!any) continue;
    } else {
      int zeros = 0;
      for (int s = std::max(c - 1, 0); s <= c + 1; ++s) {
        float value = ring_value(rows, s, i, scans);
        if (value == 0) ++zeros;
        peak = std::max<double>(peak, value);
      }
      if (zeros == 3) continue;
    }

    if (profile_fit.fit(data, coefficients) != 0) {
      report_status_message(platform::format_c("Bypassing peak at scan %d\n", c).c_str());
      continue;  // the coefficients of another m/z say nothing about this one
    }
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < n; ++j)
        fitted_values[k][j] = static_cast<float>(window.values[k][j] * coefficients[2 + k]);
    // The baseline at the window's centre. A negative one is taken off the fitted height, a
    // positive one is not added: a fitted 500 becomes 460 with -40 and stays 500 with 40.
    double b0 = coefficients[0] + coefficients[1] * (left + 1);
    double a = fitted_values[0][peak_index] + (b0 < 0 ? b0 : 0);
    // The key's part of the models that contribute positively at the centre. With the key at 300
    // and a neighbour at 100 the share is 0.75, so a measured peak of 360 can give at most 270.
    double share = 1;
    if (m > 1) {
      double x = 0;
      for (int k = 0; k < m; ++k)
        if (coefficients[2 + k] > 0) x += coefficients[2 + k] * window.values[k][left];
      if (x != 0) share = std::clamp(fitted_values[0][left] / x, 0.0, 1.0);
    }
    double s = std::min(a, peak * share);
    if (std::fabs(s) > kLargestFloat) s = 0;

    double v = ion_mode ? ion_count_noise(p, peak, tic) : k_noise * std::sqrt(peak);
    v = std::max(v, 1.0);
    // Written as a negated condition so that a result that is not a number is rejected too.
    if (!(s > v && s > 2 * q)) continue;

    double misfit = 0;
    double r = fit_residual(fitted, m, n, coefficients, noise, data, &misfit, ion_mode);
    // The limit tightens as the misfit grows. With a tolerance of 0.25 and a misfit of 20, allowed
    // is 0.5: the ion is rejected above 0.75 and may be flagged for its shape above 0.25.
    double allowed = 40 * tolerance / (misfit + 20) + tolerance;
    if (r > allowed + tolerance) continue;

    if (out.entry_count >= kMaxComponentEntries) break;
    int e = out.entry_count++;
    out.mz[e] = i;
    out.abundance[e] = static_cast<float>(s);
    double others = 0;
    for (int k = 1; k < m; ++k)
      if (fitted_values[k][left] > 0) others += fitted_values[k][left];
    // The order of the tests decides the flag, as an entry gets only one: nearness to noise first,
    // then neighbours larger than the key, and the shape last. The flag value for noise is its
    // part of the total, 0.25 for noise 10 and abundance 30.
    if (v + 3 * misfit * v + q > s) {
      out.flag[e] = kFlagNearNoise;
      out.flag_value[e] = static_cast<float>(v / (v + s));
    } else if (s >= others) {
      int centre_zeros = 0;
      for (int sc = c - 1; sc <= c + 1; ++sc)
        if (ring_value(rows, sc, i, scans) == 0) ++centre_zeros;
      if ((centre_zeros >= 2 && onset > 0.1 && !targeted) || 2 * q > peak) {
        out.flag[e] = kFlagNearNoise;
        out.flag_value[e] = static_cast<float>(v / (v + s));
      } else if (r > allowed / 2) {
        out.flag[e] = kFlagBadShape;
        out.flag_value[e] = static_cast<float>(r - allowed / 2);
      }
    } else {
      out.flag[e] = kFlagOtherModel;
      out.flag_value[e] = static_cast<float>(others / (others + s));
    }
    // Flagged ions stay in the spectrum but count neither for the base peak nor for the
    // component's sum.
    if (out.flag[e] == 0) {
      if (s > out.largest_abundance) {
        out.largest_abundance = s;
        out.base_mz = i;
        out.largest_fraction = peak != 0 ? s / peak : 1.0;
      }
      clean_sum += s;
    }
  }

  int clean = 0;
  for (int e = 0; e < out.entry_count; ++e)
    if (out.flag[e] == 0) ++clean;

  out.signal_to_noise = ion_mode ? clean_sum / ion_count_noise(p, clean_sum, tic)
                                 : (k_noise != 0 ? std::sqrt(clean_sum) / k_noise : 0);
  // Capped only after the S/N is computed, so the S/N uses the full sum while the fraction of the
  // apex scan stays at or below 1.
  clean_sum = std::min(clean_sum, apex_sum);
  out.signal_fraction = apex_sum != 0 ? clean_sum / apex_sum : 1.0;
  double key_apex = window.values[0][apex_index];
  // How much of the key's height stands above its lowest point in the window: a height of 100 over
  // a minimum of 20 gives 0.8.
  out.key_share = h_key != 0 ? std::min(key_apex / h_key, 1.0) : 1.0;

  if (h_key > 0) {
    // Turns the key's profile from its own height to the abundance of all accepted ions together.
    const double scale = clean_sum / h_key;
    double smallest = kLargestFloat;
    for (int j = 0; j < n; ++j) {
      out.profile[j] = window.values[0][j] * scale;
      smallest = std::min(smallest, out.profile[j]);
    }
    for (int j = 0; j < n; ++j) out.profile[j] -= smallest;
    // Areas over the key's full profile (apex at index width), less the smallest value of the
    // range.
    const float* full = set.rows[0].profile;
    auto range_area = [&](int from, int to) {
      from = std::clamp(from, 0, kModelProfileLength - 1);
      to = std::clamp(to, 0, kModelProfileLength - 1);
      double base = kLargestFloat;
      for (int j = from; j <= to; ++j) base = std::min<double>(base, full[j] - window.key_minimum);
      double sum = 0;
      for (int j = from; j <= to; ++j) sum += (full[j] - window.key_minimum - base) * scale;
      return sum;
    };
    double rise_area =
        range_area(width - extents.left_rise_limited, width + extents.right_rise_limited);
    double settle_area = range_area(width - extents.left_settle, width + extents.right_settle);
    // The areas become percentages of the run's total: 5000 of 200000 is 2.5.
    if (noise.total_abundance != 0) {
      rise_area *= 100 / noise.total_abundance;
      settle_area *= 100 / noise.total_abundance;
    }
    out.area = rise_area;
    out.settle_area = settle_area;
    out.extension[0] = extents.left_rise_limited - extents.left;
    out.extension[1] = extents.right_rise_limited - extents.right;
  }

  // Ions read at the apex but not accepted are appended with their noise level as abundance, not
  // their reading. They follow the fitted entries, so the whole list is not in m/z order, and they
  // are not part of the returned count.
  if (clean > 0) {
    std::vector<bool> listed(static_cast<std::size_t>(last_mz), false);
    for (int e = 0; e < out.entry_count; ++e) listed[static_cast<std::size_t>(out.mz[e])] = true;
    for (int i = first_mz; i < last_mz && out.entry_count < kMaxComponentEntries; ++i) {
      double value = at(reading_row, i);
      if (value == 0 || listed[static_cast<std::size_t>(i)]) continue;
      double level = ion_mode ? ion_count_noise(p, value, tic) : k_noise * std::sqrt(value);
      if (level == 0) continue;
      int e = out.entry_count++;
      out.mz[e] = i;
      out.abundance[e] = static_cast<float>(level);
      out.flag[e] = kFlagNotInComponent;
    }
  }
  return clean;
}
