// Profile and spectrum pane traces.
#include "main/display/chromatogram/pane_traces.h"

#include <algorithm>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/views/view_index.h"

namespace {

constexpr int kProfileLastPoint = kProfilePoints - 1;
constexpr float kDefaultScale = 100.0f;

// Copes with a missing trace set, but the index is not checked: callers keep it below the trace
// count.
IonTrace* trace_at(PlotView* view, int t) {
  TraceSet* set = view->traces;
  return set != nullptr && set->traces != nullptr ? set->traces[t] : nullptr;
}

bool all_traces_exist(const PlotView* view) {
  const TraceSet* set = view->traces;
  if (set == nullptr || set->traces == nullptr) return false;
  for (int t = 0; t < kViewTraceCount; ++t)
    if (set->traces[t] == nullptr || set->traces[t]->values == nullptr) return false;
  return true;
}

// Without a spectrum the trace keeps what it holds, which is zero in the pane build since the
// traces are cleared first. The copy stops at the shorter of the two lengths.
void copy_into(IonTrace* trace, const MzSpectrum* spectrum) {
  if (spectrum == nullptr) return;
  const int n = std::min(trace->point_count, kMzSpectrumSlots);
  std::copy(spectrum->abundance, spectrum->abundance + n, trace->values);
}

}  // namespace

// Reads the scan range, step, component scan and component time, so these must be set before the
// call.
void set_profile_axes(PlotView* p) {
  p->first_shown = 0;
  int last = p->range_last_scan - p->range_first_scan;
  // Scans 200 to 210 give last point 10 and 11 points. A range of a single scan, a reversed one or
  // one too long for the pane takes the full profile length.
  if (last < 1 || last > kProfileLastPoint) last = kProfileLastPoint;
  p->last_shown = last;
  p->x_offset = p->range_first_scan;
  p->point_count = last + 1;
  p->x_step = p->scan_step;
  // The linear time is carried back to scan number 0: a component at scan 100 and 10.0 minutes
  // with a step of 0.05 gives 5.0.
  p->x_start = p->component_time - p->component_scan * p->x_step;
  p->shown_scan = p->current_scan_slot;
  p->trace_statistics[0][0] = p->trace_statistics[0][1] = 0;
}

// Copies the master's component and step values first, because the axes are derived from them. The
// pane's own scan range is not copied and must already be set. A result of -1 can come after the
// axes have been changed.
int share_view_axes(PlotView* p, const PlotView* m, int rebuild) {
  if (p == nullptr || m == nullptr) return -1;
  p->component_scan = m->component_scan;
  p->component_time = m->component_time;
  p->scan_step = m->scan_step;
  p->left_extent = m->left_extent;
  p->right_extent = m->right_extent;
  p->model_slot = m->model_slot;
  p->current_component = m->current_component;
  if (p->printing == 0) p->pane_rect.right -= p->window_rect.right - p->window_rect.left;
  set_profile_axes(p);

  TraceSet* set = p->traces;
  if (set != nullptr && set->time_axis != nullptr) {
    float* axis = set->time_axis;
    const int span = p->last_shown - p->first_shown;
    const int length = kProfilePoints;  // the axis the pane was given
    const TraceSet* master_set = m->traces;
    const bool master_axis = master_set != nullptr && master_set->time_axis != nullptr;
    // Point k stands for scan range first + k - 1 counted from 0: x start is the time of scan -1.
    for (int k = 0; k <= span && k < length; ++k) {
      // The linear time is the fallback where the master has no time. It adds the step to the
      // previous point, so past the end of the master's axis it goes on from the last time read
      // there.
      axis[k] = static_cast<float>(k == 0 ? p->x_start + p->x_offset * p->x_step
                                          : axis[k - 1] + p->x_step);
      const int scan = p->range_first_scan + k - 1;
      if (master_axis && scan >= 0 && scan < master_set->point_count)
        axis[k] = master_set->time_axis[scan];
    }
    p->zoom_level = 0;
    p->zoom[0].time_from = axis[0];
    // The range ends one step after the last point, so that point does not sit on the right edge.
    p->zoom[0].time_to = axis[std::min(span, length - 1)] + p->x_step;
    set->point_count = span + 1;
  }
  if (check_view_data(p) != 0) return -1;
  if (rebuild == 1) {
    // The count is the traced ions minus one, so a negative result means that none is selected.
    // The model's slot then becomes the first ion, which gives the build one to trace.
    if (p->ion_table != nullptr && count_traced_ions(p->ion_table) < 0)
      p->ion_table->entries[1].selected_mz = p->model_slot;
    if (build_view_traces(0, p) != 0) return -1;
    const int level = p->zoom_level;
    // The ranges are saved for whichever level is current, so level 0 is made current for the call
    // and the former level put back after it.
    p->zoom_level = 0;
    save_zoom_level(p);
    p->zoom_level = level;
  }
  return 0;
}

// Turns spectra into time traces: point j takes the total and the ion abundances of scan spectrum
// j. Nothing is cleared here, so a point without a spectrum keeps its former values.
void build_profile_traces(PlotView* p) {
  if (p == nullptr || p->traces == nullptr || p->traces->traces == nullptr) return;
  const int offset = p->display != nullptr ? p->display->mz_offset : 0;
  const int points = std::min(p->last_shown - p->first_shown, kProfileLastPoint);
  IonTrace* tic = trace_at(p, 0);
  for (int j = 0; j <= points; ++j) {
    const MzSpectrum* scan = p->scan_spectra[j];
    if (scan == nullptr) continue;
    if (tic != nullptr && j < tic->point_count) tic->values[j] = scan->total;
    for (int k = 1; k < p->traces->traces_in_use && k < kViewTraceCount; ++k) {
      IonTrace* trace = trace_at(p, k);
      if (trace == nullptr || j >= trace->point_count) continue;
      // Traces carry the m/z with the display's offset while spectra are indexed without it: with
      // an offset of 10, m/z 73 is read from slot 63.
      const int slot = std::min(trace->mz, kMzSpectrumUsedSlots - 1) - offset;
      if (slot >= 0 && slot < kMzSpectrumUsedSlots) trace->values[j] = scan->abundance[slot];
    }
  }
}

// Trace 1 takes the pane's own spectrum, traces 2 and 3 the certain and uncertain component
// spectra, and trace 0 their envelope, from which the abundance range is found. On -1 the x scale
// and the styles have already been set.
int build_pane_traces(PlotView* p, const MzSpectrum* spectrum) {
  if (p == nullptr) return -1;
  p->x_start = 0;
  p->x_step = 1.0;
  const int styles[4] = {0, 0, 2, 2};
  for (int t = 0; t < 4; ++t) p->trace_styles[t] = p->component_only != 0 ? 0 : styles[t];
  if (p->component_only != 0) p->show_component = 0;

  const DisplayState* d = p->display;
  const bool scan_mode = d != nullptr && d->scan_mode != 0 && d->manual_mode == 0;
  const MzSpectrum* own = spectrum;
  const MzSpectrum* certain = nullptr;
  const MzSpectrum* uncertain = nullptr;
  if (p->pane_kind == kPaneUpperSpectrum) {
    const int slot = std::clamp(p->current_scan_slot, 0, kScanSpectrumSlots - 1);
    own = p->scan_spectra[slot];
    // In scan mode both stay null, so traces 2 and 3 of the upper pane remain zero.
    if (!scan_mode) {
      certain = p->working_spectra[1];
      uncertain = p->working_spectra[2];
    }
    if (p->component_only != 0 && (d == nullptr || d->scan_mode == 0)) own = p->working_spectra[1];
  } else {
    certain = p->source_spectra[1];
    uncertain = p->source_spectra[2];
  }

  // The code below uses the traces and their values without further checks, so one missing trace
  // ends the build.
  if (!all_traces_exist(p)) return -1;
  for (int t = 0; t < kViewTraceCount; ++t) {
    IonTrace* trace = trace_at(p, t);
    std::fill(trace->values, trace->values + trace->point_count, 0.0f);
  }
  if (p->component_only == 0 || (scan_mode && p->pane_kind == kPaneUpperSpectrum))
    copy_into(trace_at(p, 1), own);
  if (p->component_only != 0 || p->show_component != 0) {
    copy_into(trace_at(p, 2), certain);
    if (d == nullptr || d->single_spectrum == 0) copy_into(trace_at(p, 3), uncertain);
  }
  // The envelope holds the highest of the three traces at each point: 20, 35 and 0 give 35. It
  // relies on the clearing above to start from zero.
  IonTrace* envelope = trace_at(p, 0);
  for (int j = 0; j < envelope->point_count; ++j)
    for (int t = 1; t < 4; ++t)
      if (j < trace_at(p, t)->point_count)
        envelope->values[j] = std::max(envelope->values[j], trace_at(p, t)->values[j]);

  // A frozen pane has its new traces by now but keeps the saved abundance range, and its full
  // scale is left as it was.
  if (p->freeze_abundance != 0) {
    p->y_low = p->saved_y[0];
    p->y_high = p->saved_y[1];
    return 0;
  }
  float shown = 0;
  for (int j = std::max(p->first_shown, 0); j <= p->last_shown && j < envelope->point_count; ++j)
    shown = std::max(shown, envelope->values[j]);
  // The upper limit follows the shown points, the full scale all of them: a shown peak of 250
  // beside a hidden one of 1000 gives 250 and 1000. The lower limit survives unless it reaches the
  // new upper one.
  p->y_high = shown;
  if (p->y_low >= p->y_high) p->y_low = 0;
  float full = 0;
  for (int j = 0; j < envelope->point_count; ++j) full = std::max(full, envelope->values[j]);
  p->full_scale = full;
  // Without a positive abundance the pane shows 0 to 100, which avoids an empty range.
  if (full <= 0) {
    p->full_scale = p->y_high = kDefaultScale;
    p->y_low = 0;
  }
  // Reached when the shown part is empty but other points are not. The saved range is tried first,
  // and if that is empty too, the pane shows 0 to the full scale.
  if (p->y_high <= p->y_low) {
    p->y_low = p->saved_y[0];
    p->y_high = p->saved_y[1];
    if (p->y_high <= p->y_low) {
      p->y_low = 0;
      p->y_high = p->full_scale;
    }
  }
  return 0;
}
