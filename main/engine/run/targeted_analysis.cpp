// Targeted re-analysis: the request's range walked by the scan pass in targeted mode and its models
// fitted there with the component fit.
#include "main/engine/run/targeted_analysis.h"

#include <algorithm>
#include <string>

#include "jobs/services/result_variants.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/least_squares.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"

namespace {

constexpr int kBaseNameCapacity = 256;
constexpr int kFioToFin = 0;  // RenameResult mode: X.FIO becomes X.FIN

bool range_usable(int first, int last, int scan_count) {
  return first >= 0 && last >= first && last < scan_count && last - first + 1 <= kManualRangeScans;
}

// Fills `row` with the model's profile over the range (index 0 = first scan): false when the model
// is not usable.
bool model_profile(const ManualDeconvRequest& request, int model, float* const* rows,
                   int row_length, int readable_scans, ModelRow& row) {
  const int id = request.model_ids[model];
  const int n = request.last_scan - request.first_scan + 1;
  if (request.drawn_flags[model] != 0) {
    if (id < 0 || id >= kManualModelSlots) return false;
    std::copy_n(request.drawn_profiles[id], n, row.profile);
    row.model_mz = 0;  // a drawn profile stands for no m/z
    return true;
  }
  if (id <= 0 || id >= row_length) return false;
  for (int j = 0; j < n; ++j) {
    const int s = request.first_scan + j;
    // Scan 0 is left out, as the targeted fit leaves it out of its peak test.
    row.profile[j] = s > 0 && s < readable_scans ? rows[s % kScanRingRows][id] : 0.0f;
  }
  row.model_mz = id;
  return true;
}

}  // namespace

int fit_selected_ions(ManualDeconvRequest* request, const ViewDataHeader* view, float* const* rows,
                      int row_length, AnalysisParameters* parameters) {
  if (request == nullptr || view == nullptr || rows == nullptr || parameters == nullptr ||
      parameters->noise == nullptr)
    return kTargetedNotFitted;
  ManualDeconvRequest& r = *request;
  AnalysisParameters& p = *parameters;
  if (!range_usable(r.first_scan, r.last_scan, view->scan_count) ||
      r.result_spectra[0] == nullptr || r.result_marks[0] == nullptr)
    return kTargetedNotFitted;
  const int readable_scans = std::min(view->scan_count, p.scan_count);

  ModelSet set;
  int used = 0;
  const int models = std::min(r.model_count, kManualModelsUsed);
  for (int k = 0; k < models; ++k)
    if (model_profile(r, k, rows, row_length, readable_scans, set.rows[used])) ++used;
  if (used == 0) return kTargetedNotFitted;

  const int centre = (r.first_scan + r.last_scan) / 2;
  const int left = centre - r.first_scan;
  // The least-squares fit takes at most kMaxFitPoints scans: a range of 108 leaves its last scan
  // out of the fit rather than every m/z.
  const int right = std::min(r.last_scan - centre, kMaxFitPoints - 1 - left);
  ModelPeak key;
  key.kind = kModelTargeted;
  key.model_mz = set.rows[0].model_mz;
  key.apex_scan = centre;
  PeakExtents extents;
  extents.left = extents.left_rise_limited = extents.left_settle = left;
  extents.right = extents.right_rise_limited = extents.right_settle = right;

  // The fit reads the model profiles from index width - left, so that index 0 is the first scan.
  const int width = p.width;
  const int peak_shape = p.peak_shape;
  p.width = left;
  p.peak_shape = 0;
  ResolvedComponent component;
  const int clean =
      fit_component_profiles(used, set, centre, rows, extents, *p.noise, component, key, p);
  p.width = width;
  p.peak_shape = peak_shape;
  if (clean <= 0) return kTargetedNotFitted;

  for (int e = 0; e < component.entry_count; ++e) {
    const int mz = component.mz[e];
    if (mz < 1 || mz > kManualSpectrumMz - 1 || component.flag[e] == kFlagNotInComponent) continue;
    r.result_spectra[0][mz - 1] = component.abundance[e];
    r.result_marks[0][mz - 1] = component.flag[e];
  }
  for (int h = 0; h <= left + right; ++h)
    r.computed_profiles[h][0] = static_cast<float>(component.profile[h]);
  return clean;
}

int run_targeted_fit(float* const* rows, int row_length, AnalysisParameters* parameters,
                     int range_start, int range_end) {
  const EngineState& state = engine_state();
  ManualDeconvRequest* request = state.targeted_request;
  if (request == nullptr || range_start != request->first_scan ||
      range_end != request->last_scan + 1)
    return kTargetedNotFitted;
  return fit_selected_ions(request, state.targeted_view, rows, row_length, parameters);
}

int analyze_selected_component(ManualDeconvRequest* request, const ViewDataHeader* view) {
  if (request == nullptr || view == nullptr || view->context == nullptr ||
      !range_usable(request->first_scan, request->last_scan, view->scan_count) ||
      request->result_spectra[0] == nullptr || request->result_marks[0] == nullptr)
    return kTargetedRequestRefused;
  EngineState& state = engine_state();
  AnalysisContext& context = *view->context;
  state.targeted_request = request;
  state.targeted_view = view;
  context.targeted_run = 1;
  AnalysisSettings& s = context.settings;
  s.scan_range_on = 1;
  s.range_start = request->first_scan;
  s.range_end = request->last_scan + 1;

  char base[kBaseNameCapacity] = {};
  result_base_name(context.data_path, context.data_file_type, base, sizeof base);
  RenameResult((std::string(base) + ".FIN").c_str(), kFioToFin);  // the answer is not used
  analyze_data_file(&context);  // a failed run has written nothing into the request

  context.targeted_run = 0;
  state.targeted_request = nullptr;
  state.targeted_view = nullptr;
  return 0;
}
