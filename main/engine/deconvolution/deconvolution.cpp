// Resolving model peaks into components: the key model's profile and extents, its neighbour
// models, the fits with one to three models, and the extraction of each component.
#include "main/engine/deconvolution/deconvolution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "main/engine/deconvolution/component_records.h"
#include "main/engine/deconvolution/library_jobs.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/peak_shape.h"
#include "main/engine/search/library_search.h"
#include "main/engine/support/message_sinks.h"

namespace {

// Turns model peaks into components in two steps joined by FittedComponents. Fitting handles a
// group of keys with nearly the same apex: it builds each key's profile and extents, picks
// neighbour models, and keeps every fit that yields a component. Extraction then takes the kept
// components in order, writes each to the component file and passes it to the library search. The
// answer carried between the steps is the next key to resolve or an error code. Both steps work in
// one large component per thread, whose content lasts only until the next fit or extraction on
// that thread.
bool has_ion(const ModelRow& row, int mz) {
  for (int i = 0; i < row.ion_count; ++i)
    if (row.ions[i] == mz) return true;
  return false;
}

// Replaces the whole row, its profile included. Ions beyond kMaxModelIons are dropped, and a row
// without ions gets model m/z 0.
void set_row(ModelRow& row, const std::int16_t* ions, int count) {
  row = ModelRow{};
  row.ion_count = std::min(count, kMaxModelIons);
  std::copy(ions, ions + row.ion_count, row.ions);
  row.model_mz = row.ion_count > 0 ? row.ions[0] : 0;
}

// The key of a summed model: row 0 over +- width, extents limited by the run.
int fixed_model_profile(float* const* rows, int centre, int width, int scans, ModelSet& set,
                        PeakExtents* extents) {
  sum_model_profile(rows, centre, width, scans, set, 0);
  *extents = PeakExtents{};
  // Near the end of the run the window is cut: centre 1995 of 2000 scans with width 12 leaves 4
  // scans on the right and 12 on the left.
  extents->right = std::min(scans - 1 - centre, width);
  extents->left = std::min(centre, width);
  extents->left_rise_limited = extents->left_settle = extents->left;
  extents->right_rise_limited = extents->right_settle = extents->right;
  return width / 2;
}

static_assert(std::is_trivially_copyable_v<ResolvedComponent>);

// The component that this thread fits into or extracts from: a component is large, and new
// memory slow to touch.
ResolvedComponent& thread_component() {
  thread_local std::unique_ptr<ResolvedComponent> component = std::make_unique<ResolvedComponent>();
  return *component;
}

// Fits the first `m` rows and keeps the component when one results: whether there was one.
bool fit_and_keep(int m, const ModelSet& set, int apex, float* const* rows,
                  const PeakExtents& extents, const NoiseStatistics& noise, const ModelPeak& key,
                  const AnalysisParameters& p, FittedComponents& fitted) {
  ResolvedComponent& component = thread_component();
  if (fit_component_profiles(m, set, apex, rows, extents, noise, component, key, p) <= 0)
    return false;
  // Slots from earlier groups are reused, so the vector may be longer than found; only the first
  // found entries are valid.
  const auto slot = static_cast<std::size_t>(fitted.found);
  if (fitted.components.size() == slot) fitted.components.emplace_back();
  fitted.components[slot].component.keep(&component, sizeof component);
  fitted.components[slot].key = key;
  ++fitted.found;
  return true;
}

// Resolves the keys from the given one to the end of its group and returns the first key after
// them. It also stores the measured width in each model, which the fit copies into the component.
int fit_keys(int count, ModelPeak* models, float* const* rows, int key,
             const NoiseStatistics& noise, const AnalysisParameters& p, FittedComponents& fitted) {
  auto set = std::make_unique<ModelSet>();
  const int end = keys_resolved_together(count, models, key);
  const int width = p.width;
  const int declevel = p.deconvolution_level;
  for (; key < end; ++key) {
    ModelPeak& model = models[key];
    *set = ModelSet{};
    set_row(set->rows[0], model.ions, model.ion_count);
    set->rows[0].model_mz = model.model_mz;

    PeakExtents extents;
    int apex = model.apex_scan;
    if (model.kind == kModelSummed) {
      model.width = fixed_model_profile(rows, apex, width, p.scan_count, *set, &extents);
      model.width_flag = 1;
    } else {
      // Summed one scan wider on each side than the 2 * width + 1 points measured next. The apex
      // may move here, and everything below uses the new one.
      sum_model_profile(rows, apex, width + 1, p.scan_count, *set, 0);
      apex = recentre_profile(apex, set->rows[0].profile, width + 1, 2 * width + 1);
      measure_profile_extents(set->rows[0].profile, 2 * width + 1, apex, p, noise, &extents);
      model.width = extents.left_half_width + extents.right_half_width;
      model.width_flag = extents.both_widths_found;
    }

    int filled = select_neighbour_models(key, apex, models, count, rows, *set,
                                         extents.right_half_width, extents.left_half_width, p);
    // Neighbour profiles are summed around the key's apex, not their own, so that index width
    // means the same scan in each row.
    for (int r = 1; r < filled; ++r) sum_model_profile(rows, apex, width, p.scan_count, *set, r);

    // A failed fit with the key alone does not end the work on this key; the fit with a neighbour
    // may still succeed.
    fit_and_keep(1, *set, apex, rows, extents, noise, model, p, fitted);
    if (p.analysis_type == 4 || declevel == 2) continue;
    if (filled > 1 && !fit_and_keep(2, *set, apex, rows, extents, noise, model, p, fitted))
      continue;
    // Tries the key with the second neighbour in place of the first. Fits use rows from 0 upwards,
    // so it must move to row 1; row 4 holds the first neighbour meanwhile.
    if (filled > 2 && declevel == 0) {
      set->rows[4] = set->rows[1];
      set->rows[1] = set->rows[2];
      if (!fit_and_keep(2, *set, apex, rows, extents, noise, model, p, fitted)) continue;
    }
    // Puts the first neighbour back and adds the second one reduced to the ions the first lacks.
    // With four rows filled, one key can thus leave up to four components.
    if (filled >= 4 && declevel == 0) {
      set->rows[1] = set->rows[4];
      set->rows[2] = set->rows[3];
      fit_and_keep(3, *set, apex, rows, extents, noise, model, p, fitted);
    }
  }
  return key;
}

}  // namespace

// Index i holds scan centre + i - half, so the centre is at index half: for centre 100 and half
// 12, index 0 is scan 88. The rest of the profile is cleared.
void sum_model_profile(float* const* rows, int centre, int half, int scans, ModelSet& set,
                       int row) {
  ModelRow& model = set.rows[row];
  std::fill(std::begin(model.profile), std::end(model.profile), 0.0f);
  for (int i = 0; i <= 2 * half && i < kModelProfileLength; ++i) {
    double sum = 0;
    for (int k = 0; k < model.ion_count; ++k)
      sum += ring_value(rows, centre + i - half, model.ions[k], scans);
    model.profile[i] = static_cast<float>(sum);
  }
}

// Writes the ions of b that a lacks, in b's order, and returns their number; out needs room for
// all ions of b.
int ions_not_in_model(const ModelRow& a, const ModelRow& b, std::int16_t* out) {
  int count = 0;
  for (int i = 0; i < b.ion_count; ++i)
    if (!has_ion(a, b.ions[i])) out[count++] = b.ions[i];
  return count;
}

// Fills rows 1 to 3 with the strongest nearby models and returns the number of rows in use, the
// key's row 0 included. A result of 1 means no neighbour, and 3 means that the second neighbour
// has no ions beyond the first's.
int select_neighbour_models(int key, int apex_scan, const ModelPeak* models, int count,
                            float* const* rows, ModelSet& set, double right_half_width,
                            double left_half_width, const AnalysisParameters& p) {
  const ModelPeak& k = models[key];
  if (k.kind != kModelIons) return 1;
  struct Candidate {
    double score;
    std::int16_t ions[kMaxModelIons];
    int ion_count;
  };
  std::vector<Candidate> candidates;
  ModelRow other;
  // Positions are in tenths of a scan: apex 120 with bin 3 is 1203.
  const int key_position = k.apex_scan * 10 + k.apex_bin;
  // The limit applies in the order of the list, so in a crowded region later models are not scored
  // at all.
  for (int j = 0; j < count && static_cast<int>(candidates.size()) < kMaxNeighbourCandidates; ++j) {
    const ModelPeak& m = models[j];
    if (j == key || m.kind != kModelIons) continue;
    int g = m.apex_scan * 10 + m.apex_bin - key_position;
    // A model at the key's own position cannot be told apart by time, and its distance would make
    // the score divide by zero.
    if (g == 0) continue;
    // The reach is twice a half-width plus one scan: a half-width of 2.5 admits distances up to 60
    // tenths.
    if (g > 0 && !(2 * left_half_width + 1 >= g / 10.0)) continue;
    if (g < 0 && !(2 * right_half_width + 1 >= -g / 10.0)) continue;
    set_row(other, m.ions, m.ion_count);
    Candidate candidate{};
    // Ions shared with the key are left out, as they would make the neighbour's profile resemble
    // the key's.
    candidate.ion_count = ions_not_in_model(set.rows[0], other, candidate.ions);
    if (candidate.ion_count == 0) continue;
    double sum = 0;
    for (int i = 0; i < candidate.ion_count; ++i)
      sum += ring_value(rows, apex_scan, candidate.ions[i], p.scan_count);
    // Favours strong and near models: a sum of 900 scores 300 at a distance of 9 tenths but 90 at
    // 100.
    candidate.score = sum / std::sqrt(std::abs(g));
    if (candidate.score == 0) continue;
    candidates.push_back(candidate);
  }
  if (candidates.empty()) return 1;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  set_row(set.rows[1], candidates[0].ions, candidates[0].ion_count);
  if (candidates.size() == 1) return 2;
  set_row(set.rows[2], candidates[1].ions, candidates[1].ion_count);
  std::int16_t third[kMaxModelIons];
  int third_count = ions_not_in_model(set.rows[1], set.rows[2], third);
  set_row(set.rows[3], third, third_count);
  return third_count > 0 ? 4 : 3;
}

// Converts the component into a search spectrum, appends its record to the component file and
// hands it to the library search. The record comes first because its number goes along with the
// search.
int extract_component(ResolvedComponent& c, SearchHitList& list, float* const* rows,
                      const AnalysisParameters& p, const ModelPeak& key,
                      const NoiseStatistics& noise) {
  clear_search_list(list);
  list.high_mz = p.max_mz;
  list.min_match_factor = p.min_match_factor;
  list.min_net_match_factor = p.min_net_match_factor;
  list.analysis_type = p.analysis_type;
  list.noise_factor = noise.noise_factor;
  list.retention = run_retention_block(p, c.retention_index, c.retention_time);
  int low = p.low_mz, high = p.max_mz;
  if (!p.auto_mz_range && p.scan_set_count > 0) {
    const ScanSet& set = p.scan_sets.sets[select_scan_set(p, c.retention_time)];
    low = static_cast<int>(set.low_mz);
    high = static_cast<int>(set.high_mz);
  }
  list.mz_range[0] = low;
  list.mz_range[1] = high;

  // The largest unflagged ion becomes 999. If it is 20000, an abundance of 5000 gives 249.75 and
  // is stored as 250, while one of 9 rounds to 0 and is dropped. Flagged ions may come out above
  // 999, hence the cap at the 16-bit limit.
  const double scale = 999 / c.largest_abundance;
  list.noise = scale * c.noise_level;
  list.signal_fraction = c.signal_fraction;
  list.model_mz = key.kind == kModelTic ? kTicModelMz : c.model_mz[0];
  list.model_count = c.model_count;
  for (int e = 0; e < c.entry_count; ++e) {
    int scaled = static_cast<int>(scale * c.abundance[e] + 0.5);
    if (scaled <= 0) continue;
    if (c.mz[e] >= p.max_mz || c.mz[e] >= kSearchSpectrumLength) {
      report_status_message("Mass out of range");
      continue;
    }
    list.spectrum[c.mz[e]] = static_cast<std::int16_t>(std::min(scaled, 32767));
    list.flags[c.mz[e]] = c.flag[e];
    list.flag_values[c.mz[e]] = c.flag_value[e];
  }
  c.model_abundance = key.kind == kModelTic
                          ? 999
                          : list.spectrum[std::clamp(c.model_mz[0], 0, kSearchSpectrumLength - 1)];
  int points = std::min(c.left_extent + c.right_extent + 1, kComponentProfileLength);
  measure_tailing(c.profile, points, &c.tailing);

  ComponentRecords& records = engine_component_records();
  std::FILE* elu = records.open(p.elu_path);
  if (elu == nullptr) return kErrorResultFile;
  int number = write_elu_component(elu, c, 0, key, 0, noise);
  // The record is completed before the number is tested, so the file is checked or closed even
  // when no record number came back.
  bool written = records.written(elu) && number > 0;
  if (!written) return kErrorResultFile;

  if (p.target_library_path == nullptr) return 0;
  return engine_library_jobs().search(c, list, rows, p, number, key, noise, low, high);
}

// The group is measured from its first apex, not from key to key: apexes 100, 101, 101 and 102
// give a group of three. A key outside the list is returned unchanged.
int keys_resolved_together(int count, const ModelPeak* models, int key) {
  if (key < 0 || key >= count) return key;
  const int first_apex = models[key].apex_scan;
  while (key < count && models[key].apex_scan <= first_apex + 1) ++key;
  return key;
}

void fit_model_peaks(int count, ModelPeak* models, float* const* rows, int key,
                     const NoiseStatistics& noise, const AnalysisParameters& p,
                     FittedComponents& fitted) {
  fitted.found = 0;
  if (key < 0 || key >= count) {
    fitted.answer = key;
    return;
  }
  try {
    fitted.answer = fit_keys(count, models, rows, key, noise, p, fitted);
  } catch (const std::bad_alloc&) {
    // Components kept before memory ran out still count in found; extraction writes them and then
    // returns this code.
    fitted.answer = kResolveOutOfMemory;
  }
}

int extract_fitted_components(FittedComponents& fitted, float* const* rows,
                              const NoiseStatistics& noise, const AnalysisParameters& p) {
  SearchHitList& hits = engine_search_list();
  ResolvedComponent& component = thread_component();
  try {
    for (int i = 0; i < fitted.found; ++i) {
      const auto at = static_cast<std::size_t>(i);
      fitted.components[at].component.put(&component);
      // Only a result file error ends the loop early; other return values do not stop the
      // remaining components.
      if (extract_component(component, hits, rows, p, fitted.components[at].key, noise) ==
          kErrorResultFile)
        return kErrorResultFile;
    }
  } catch (const std::bad_alloc&) {
    return kResolveOutOfMemory;
  }
  return fitted.answer;
}

int resolve_model_peak(int count, ModelPeak* models, float* const* rows, int key,
                       const NoiseStatistics& noise, const AnalysisParameters& p) {
  FittedComponents& fitted = engine_fitted_components();
  fit_model_peaks(count, models, rows, key, noise, p, fitted);
  return extract_fitted_components(fitted, rows, noise, p);
}
