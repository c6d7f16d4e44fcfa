// The display keys of a data set, the analysis range of a zoom, and ion-table operations.
#include "main/display/views/view_settings.h"

#include <algorithm>
#include <utility>

#include "main/display/spectra/mz_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"

namespace {

// One key of the table: its INI name, default and the field it fills.
struct SettingKey {
  const char* key;
  int default_value;
  // Points into the live view or its display state, so a table is built for one call and not kept.
  std::int32_t* field;
};

// The keys in their order; the four panes' switches follow the display's.
std::vector<SettingKey> setting_keys(PlotView& view) {
  DisplayState& d = *view.display;
  // The indexes used below follow this order: 0 the master (keys ending in IC), 1 lower (LB), 2
  // upper (SC), 3 profile (PF).
  PlotView* panes[4] = {&view, view.lower_view, view.upper_view, view.profile_view};
  // Stands in for the switches of a missing pane, so that every key has a field to read into or
  // write from. Without an upper view, SHOWSCALEVALUESSC uses unused[2] and SHOWSCALEVALUESTOPSC
  // unused[6]. Static, because the returned table still points here.
  static std::int32_t unused[8];
  auto show = [&](int p) {
    return panes[p] != nullptr ? &panes[p]->show_mouse_position : &unused[p];
  };
  auto top = [&](int p) {
    return panes[p] != nullptr ? &panes[p]->mouse_position_on_top : &unused[4 + p];
  };
  return {
      {"SHOWTICCHART", 1, &d.tic_chart},
      {"TARGET", 0, &d.target},
      {"PTARGET", 0, &d.target_only},
      {"SCALETIC", 0, &d.tic_scaling},
      {"SCALEIC", 0, &d.ion_scaling},
      {"SHOWELSTIC", 0, &d.all_components},
      {"SHOWSCALEVALUES", 0, &d.show_mouse_position},
      {"SHOWSCALEVALUESTOP", 0, &d.position_on_top},
      {"DRAWCOLOREDSELECTION", 0, &d.coloured_selection},
      {"LINETHICKNESS", 1, &d.line_thickness},
      {"NUMSEL", 0, &d.selected_ion_count},
      {"AMPS", 0, &d.amps},
      {"SHOWSCALEVALUESIC", 0, show(0)},
      {"SHOWSCALEVALUESLB", 0, show(1)},
      {"SHOWSCALEVALUESSC", 0, show(2)},
      {"SHOWSCALEVALUESPF", 0, show(3)},
      {"SHOWSCALEVALUESTOPIC", 0, top(0)},
      {"SHOWSCALEVALUESTOPLB", 0, top(1)},
      {"SHOWSCALEVALUESTOPSC", 0, top(2)},
      {"SHOWSCALEVALUESTOPPF", 0, top(3)},
  };
}

void switch_or_zero(std::int32_t& value) {
  if (value < 0 || value > 1) value = 0;
}

void check_settings(PlotView& view, int keep_no_gcms) {
  DisplayState& d = *view.display;
  if (d.tic_chart == 0) d.target = 0;
  if (keep_no_gcms == 1) {
    d.target = 0;
    d.target_only = 1;
  }
  // These three are fixed whatever the INI held, so a later save writes 1, 1 and 0.
  d.tic_scaling = 1;
  d.ion_scaling = 1;
  d.all_components = 0;
  switch_or_zero(d.show_mouse_position);
  switch_or_zero(d.position_on_top);
  switch_or_zero(d.coloured_selection);
  // Out-of-range values fall back to 1 rather than to the nearest limit: 5 becomes 1, not 2. The
  // ion count below is clamped instead, so 12 becomes 9.
  if (d.line_thickness < 1 || d.line_thickness > 2) d.line_thickness = 1;
  d.selected_ion_count = std::clamp(d.selected_ion_count, 0, kSelectableIons);
  for (PlotView* pane : {&view, view.lower_view, view.upper_view, view.profile_view}) {
    if (pane == nullptr) continue;
    switch_or_zero(pane->show_mouse_position);
    switch_or_zero(pane->mouse_position_on_top);
  }
}

}  // namespace

// Mode 0 loads the keys and then corrects them; any other mode writes the fields as they stand.
// Returns -1 when the view, its display or its context is null.
int view_settings(int mode, PlotView* view) {
  if (view == nullptr || view->display == nullptr || view->context == nullptr) return -1;
  const char* ini = view->context->ini_file;
  std::vector<SettingKey> keys = setting_keys(*view);
  if (mode == 0) {
    reset_mz_window(*view);
    for (const SettingKey& k : keys)
      read_int_setting(ini, kViewSection, k.key, k.field, k.default_value);
    // Read from the main section into a local, so the save below never writes it back.
    int keep_no_gcms = 0;
    read_int_setting(ini, kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
    check_settings(*view, keep_no_gcms);
    return 0;
  }
  for (const SettingKey& k : keys) write_int_setting(ini, kViewSection, k.key, *k.field);
  return 0;
}

void set_analysis_range_from_selection(int mode, PlotView* view) {
  if (view == nullptr || view->context == nullptr) return;
  AnalysisSettings& settings = view->context->settings;
  if (mode == 1) {
    // Level 0 is the full range, so without a zoom the settings stay as they were.
    if (view->zoom_level <= 0 || view->zoom_level >= kZoomEntries) return;
    settings.scan_range_on = 1;
    settings.range_start = view->zoom[view->zoom_level].first_point;
    settings.range_end = view->zoom[view->zoom_level].last_point;
    return;
  }
  if (mode != 0) return;
  settings.scan_range_on = 0;
  settings.range_start = view->zoom[0].first_point;
  settings.range_end = view->zoom[0].last_point;
}

// Reorders the view's selected ions towards the profile's order and returns the number of swaps.
// With 50, 60, 70 here and 70, 50, 60 there, entry 1 swaps with 2 (60, 50, 70), then entry 3 with
// 1 (70, 50, 60): two swaps. An m/z the profile lacks starts no swap.
int align_ion_order(int mode, PlotView* view, const PlotView* profile) {
  if (mode != 1 || view == nullptr || profile == nullptr || view->ion_table == nullptr ||
      profile->ion_table == nullptr)
    return 0;
  auto& mine = view->ion_table->entries;
  const auto& theirs = profile->ion_table->entries;
  int swaps = 0;
  for (int e = 1; e <= kSelectableIons; ++e) {
    const int mz = mine[e].selected_mz;
    if (mz == 0 || mz == theirs[e].selected_mz) continue;
    for (int f = 1; f <= kSelectableIons; ++f) {
      if (f == e || theirs[f].selected_mz != mz) continue;
      std::swap(mine[e].selected_mz, mine[f].selected_mz);
      ++swaps;
      break;
    }
  }
  return swaps;
}

void rebase_ion_table(PlotView* view) {
  if (view == nullptr || view->ion_table == nullptr || view->display == nullptr) return;
  auto& entries = view->ion_table->entries;
  const int offset = view->display->mz_offset;
  int k = 0;
  for (int e = 1; e <= kSelectableIons; ++e) {
    if (entries[e].selected_mz == 0) continue;
    // With offset 40, a selected 33 becomes 73; a sum below zero becomes 0, which means no ion.
    const int mz = std::max(entries[e].selected_mz + offset, 0);
    // Traces are packed without gaps: with entries 1 and 3 selected, the m/z go to trace entries 1
    // and 2. The selections keep their places.
    entries[++k].trace_mz = mz;
    entries[e].selected_mz = mz;
  }
  // The selections are absolute now; clearing the offset keeps a second call from adding it again.
  view->display->mz_offset = 0;
}
