// The manual deconvolution dialog's models, scan range, profile slots and results.
#include "main/display/manual/manual_models.h"

#include <algorithm>
#include <numeric>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/drawing/plot_geometry.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/run/manual_deconv_request.h"

namespace {

constexpr int kMainModelSlot = 0;  // the slot that shows a model's computed profile

PlotView& master_of(PlotView& view) {
  return view.master != nullptr ? *view.master : view;
}
const PlotView& master_of(const PlotView& view) {
  return view.master != nullptr ? *view.master : view;
}

// Views share their master's dialog state. The master's display must exist, which callers check
// first.
const ManualDialogState& state_of(const PlotView& view) {
  return master_of(view).display->manual_dialog;
}

int scan_count(const PlotView& view) {
  const PlotView& master = master_of(view);
  return master.header != nullptr ? master.header->scan_count : 0;
}

// Both ends count, so 10 to 14 is 5 scans. A reversed range gives 0 or less, hence the clamps
// where the result sizes a loop.
int range_scans(const ManualDialogState& s) {
  return s.last_scan - s.first_scan + 1;
}

// These three arrays are indexed by the same slot number, so all must reach the dialog's slot
// count before one is written.
bool slots_ready(const PlotView& master) {
  return static_cast<int>(master.components.size()) >= kManualDialogSlots &&
         static_cast<int>(master.display_entries.size()) >= kManualDialogSlots &&
         static_cast<int>(master.component_times.size()) >= kManualDialogSlots;
}

}  // namespace

// Both ends must lie in the file. The upper limit on the count is also the length of the request's
// profile arrays, so an accepted range fits them.
int scan_range_valid(const PlotView& view) {
  if (master_of(view).display == nullptr) return 0;
  const ManualDialogState& s = state_of(view);
  const int n = scan_count(view);
  const int scans = range_scans(s);
  return s.first_scan >= 0 && s.last_scan >= 0 && s.first_scan < n && s.last_scan < n &&
                 scans >= kManualLowestScans && scans <= kManualRangeScans
             ? 1
             : 0;
}

int store_scan_range(PlotView& view) {
  PlotView& master = master_of(view);
  // An invalid range leaves the request with the last one stored.
  if (scan_range_valid(master) == 0 || master.manual_request == nullptr) return 0;
  master.manual_request->first_scan = master.display->manual_dialog.first_scan;
  master.manual_request->last_scan = master.display->manual_dialog.last_scan;
  return 1;
}

bool row_has_drawing(const PlotView& view, int row) {
  const ManualDeconvRequest* request = master_of(view).manual_request;
  if (request == nullptr || row < 0 || row >= kManualModelSlots) return false;
  const float* values = request->drawn_profiles[row];
  // The whole array is searched, not just the current range, so a point drawn outside a since
  // narrowed range still counts as a drawing.
  return std::any_of(values, values + kManualRangeScans, [](float v) { return v != 0; });
}

// A drawn row needs at least one point other than 0, another row a positive m/z.
bool row_usable(const PlotView& view, int row) {
  if (row < 0 || row >= kManualModelRows) return false;
  const ManualDialogState& s = state_of(view);
  return s.drawn[row] != 0 ? row_has_drawing(view, row) : s.model_mz[row] > 0;
}

void pick_single_main_model(PlotView& view) {
  ManualDialogState& s = master_of(view).display->manual_dialog;
  int usable = 0, last = -1;
  for (int row = 0; row < kManualModelRows; ++row)
    if (row_usable(view, row)) {
      ++usable;
      last = row;
    }
  // With no usable row, or with several, the choice of main model stays as it was.
  if (usable == 1) s.main_row = last;
}

// The main model goes to position 0 whatever its row, the other ticked and usable rows follow in
// row order. manual_ions_count and show_result_apex_scan depend on this, as they read model 0.
int fill_manual_request(PlotView& view) {
  PlotView& master = master_of(view);
  ManualDeconvRequest* request = master.manual_request;
  if (request == nullptr || master.display == nullptr) return 0;
  const ManualDialogState& s = master.display->manual_dialog;
  request->first_scan = s.first_scan;
  request->last_scan = s.last_scan;
  // Set to 0 first, so a request without a usable main model carries none.
  request->model_count = 0;
  const auto fill = [&](int position, int row) {
    request->drawn_flags[position] = s.drawn[row] != 0 ? 1 : 0;
    // The id's meaning depends on the flag: a row of drawn_profiles, or an m/z. With main row 2 at
    // m/z 91 and row 0 drawn and ticked, the ids are 91, 0 and the flags 0, 1.
    request->model_ids[position] = s.drawn[row] != 0 ? row : s.model_mz[row];
  };
  if (!row_usable(master, s.main_row)) return 0;
  fill(0, s.main_row);
  int count = 1;
  for (int row = 0; row < kManualModelRows; ++row) {
    // The main row needs no tick of its own; it is skipped here because it already stands at
    // position 0.
    if (row == s.main_row || s.use[row] == 0 || !row_usable(master, row)) continue;
    fill(count++, row);
  }
  request->model_count = count;
  return count;
}

// The main row's "+" wins over the "-" of a ticked row, and "*" stands for a row that has no
// drawing or m/z yet.
std::string model_list_line(const PlotView& view, int row) {
  if (row < 0 || row >= kManualModelRows) return "Inactive";
  const ManualDialogState& s = state_of(view);
  const char* prefix = row == s.main_row ? "+ " : s.use[row] != 0 ? "- " : "  ";
  std::string value;
  if (s.drawn[row] != 0)
    value = row_has_drawing(view, row) ? "Draw" : "*";
  else
    value = s.model_mz[row] > 0 ? std::to_string(s.model_mz[row]) : "*";
  return std::string(prefix) + " \t" + value;
}

// The slot's entry holds a copy of the profile, so the slot must be filled again after the
// request's profile changes. Drawn slots find their row from the slot number and ignore the row
// argument; it picks the computed model for the low slots.
void fill_range_slot(PlotView& view, int slot, int row) {
  PlotView& master = master_of(view);
  const ManualDeconvRequest* request = master.manual_request;
  if (!slots_ready(master) || request == nullptr || slot < 0 || slot >= kManualDialogSlots) return;
  const ManualDialogState& s = master.display->manual_dialog;
  if (alloc_component_slot(slot, kSlotNew, kManualDialogSlots, master) != 0) return;
  ComponentEntry& entry = *master.components[slot];
  entry.first_scan = s.first_scan;
  entry.last_scan = s.last_scan;
  // The middle scan, rounded down: 100 to 109 gives 104.
  entry.scan = (s.first_scan + s.last_scan) / 2;
  entry.scan_count = std::clamp(range_scans(s), 0, kManualRangeScans);
  // The profile is written only after this second allocation step has succeeded.
  if (alloc_component_slot(slot, kSlotRangeArrays, kManualDialogSlots, master) != 0) return;
  for (int j = 0; j < entry.scan_count; ++j) {
    if (slot >= kDrawnSlotFirst && slot < kDrawnSlotFirst + kManualModelSlots)
      entry.profile[j] = request->drawn_profiles[slot - kDrawnSlotFirst][j];
    else if (slot < kManualModelSlots && row >= 0 && row < kManualModelSlots)
      entry.profile[j] = request->computed_profiles[j][row];
  }
}

void show_drawn_slot(PlotView& view, int row) {
  PlotView& master = master_of(view);
  if (!slots_ready(master) || row < 0 || row >= kManualModelSlots) return;
  const int slot = kDrawnSlotFirst + row;
  // The row is compared with the dialog's rows before the flag is read, since there may be model
  // slots without a dialog row. An entry of -1 keeps the slot from being shown.
  const bool drawn = row < kManualDialogRows && master.display->manual_dialog.drawn[row] != 0;
  master.display_entries[slot] = drawn ? slot : -1;
}

void prepare_dialog_slots(PlotView& view) {
  PlotView& master = master_of(view);
  if (!slots_ready(master)) return;
  master.highest_component = kManualDialogSlots - 1;
  for (int slot = 0; slot < kManualDialogSlots; ++slot) {
    // The slot number serves as the time, which keeps the times distinct and ascending.
    master.component_times[slot] = slot;
    master.display_entries[slot] = -1;
  }
  for (int slot = kDrawnSlotFirst; slot < kManualDialogSlots; ++slot)
    fill_range_slot(master, slot, 0);
  fill_range_slot(master, kMainModelSlot, 0);
  master.display_entries[kMainModelSlot] = kMainModelSlot;
  for (int row = 0; row < kManualModelRows; ++row) show_drawn_slot(master, row);
}

void release_dialog_slots(PlotView& view) {
  PlotView& master = master_of(view);
  if (master.components.empty()) return;
  alloc_component_slot(0, kSlotFreeAll, static_cast<int>(master.components.size()), master);
  // Resetting the highest component and the loaded flag keeps the freed slots from being taken for
  // loaded components.
  master.highest_component = -1;
  master.components_loaded = 0;
}

int set_drawn_point(PlotView& view, int scan, double value, int row) {
  PlotView& master = master_of(view);
  ManualDeconvRequest* request = master.manual_request;
  if (request == nullptr || row < 0 || row >= kManualModelRows) return 0;
  ManualDialogState& s = master.display->manual_dialog;
  // Profiles start at the range's first scan: with 200 as the first, scan 205 is point 5. Scans
  // before it or beyond the array are refused with 0.
  const int at = scan - s.first_scan;
  if (at < 0 || at >= kManualRangeScans) return 0;
  request->drawn_profiles[row][at] = static_cast<float>(value);
  // Drawing a point ticks the row, so fill_manual_request takes it along. The drawn flag is not
  // set here, and without it show_drawn_slot keeps the slot hidden.
  s.use[row] = 1;
  fill_range_slot(master, kDrawnSlotFirst + row, row);
  show_drawn_slot(master, row);
  return 1;
}

// The row's tick and drawn flag stay; with all points at 0 row_usable refuses a drawn row until
// something is drawn again.
void clear_drawn_row(PlotView& view, int row) {
  PlotView& master = master_of(view);
  ManualDeconvRequest* request = master.manual_request;
  if (request == nullptr || row < 0 || row >= kManualModelSlots) return;
  std::fill_n(request->drawn_profiles[row], kManualRangeScans, 0.0f);
  fill_range_slot(master, kDrawnSlotFirst + row, row);
  show_drawn_slot(master, row);
}

// Only results are emptied; the range, the models and the drawn profiles stay for the next run.
// Result arrays that were not allocated are skipped.
void clear_request_results(PlotView& view) {
  ManualDeconvRequest* request = master_of(view).manual_request;
  if (request == nullptr) return;
  std::fill(std::begin(request->row_values), std::end(request->row_values), 0);
  for (int model = 0; model < kManualModelSlots; ++model) {
    if (request->result_spectra[model] != nullptr)
      std::fill_n(request->result_spectra[model], kManualSpectrumMz, 0.0f);
    if (request->result_marks[model] != nullptr)
      std::fill_n(request->result_marks[model], kManualSpectrumMz, '\0');
  }
  for (auto& scan : request->computed_profiles) std::fill(std::begin(scan), std::end(scan), 0.0f);
}

double pixel_to_profile_value(const PlotView& view, int y) {
  // A pointer below the baseline gives 0, so a drawn profile gets no negative values from it.
  return std::max(plot_to_abundance(view, y, 0, view.log_scale, 0), 0.0);
}

double manual_ions_count(const PlotView& view) {
  const ManualDeconvRequest* request = master_of(view).manual_request;
  if (request == nullptr) return 0;
  // The range comes from the request, not the dialog, because the computed profiles belong to the
  // range that was requested. The clamp keeps the loop inside the array.
  const int scans = std::clamp(request->last_scan - request->first_scan + 1, 0, kManualRangeScans);
  double sum = 0;
  for (int j = 0; j < scans; ++j) sum += request->computed_profiles[j][0];
  return sum;
}

// The highest point of the main model's profile picks the scan, the earliest one on a tie. Without
// a positive point the middle of the range is shown.
void show_result_apex_scan(PlotView& view) {
  PlotView& master = master_of(view);
  const ManualDeconvRequest* request = master.manual_request;
  if (request == nullptr) return;
  const int scans = std::clamp(request->last_scan - request->first_scan + 1, 0, kManualRangeScans);
  int apex = -1;
  for (int j = 0; j < scans; ++j)
    if (request->computed_profiles[j][0] > 0 &&
        (apex < 0 || request->computed_profiles[j][0] > request->computed_profiles[apex][0]))
      apex = j;
  master.manual_time = 0;
  const int scan =
      apex >= 0 ? request->first_scan + apex : (request->first_scan + request->last_scan) / 2;
  // The time is set only for a real apex whose scan was shown; otherwise it stays 0.
  if (show_scan_in_pane(master, scan) == 0 && apex >= 0)
    master.manual_time = point_time(&master, scan);
}
