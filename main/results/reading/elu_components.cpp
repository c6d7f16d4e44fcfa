// The components of a view read from its .ELU file.
#include "main/results/reading/elu_components.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "main/display/panels/component_classes.h"
#include "main/display/panels/component_lines.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panels/component_tags.h"
#include "main/display/panels/elu_file.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/component_traces.h"
#include "main/results/reading/peak_list_reader.h"
#include "platform/files.h"

namespace {

constexpr int kCleanedCopy = 1;  // fixed slot of the cleaned component spectrum

// Later steps use view.display without a test of their own, so read_view_components refuses a view
// that fails here.
bool view_ready(const PlotView& view) {
  return view.display != nullptr && view.display->elu_path[0] != '\0' &&
         view.profile_view != nullptr && view.upper_view != nullptr && view.lower_view != nullptr &&
         view.header != nullptr;
}

int read_all(std::ifstream& file, PlotView& view) {
  const int capacity = std::min(kStoredComponents, static_cast<int>(view.components.size()));
  // The old components are freed first, so a shorter new list leaves none of them behind its end.
  alloc_component_slot(0, kSlotFreeAll, capacity, view);
  view.highest_component = -1;
  view.largest_ra = 0;
  LibraryLineReader lines(file);
  std::string_view line;
  std::int64_t start = 0;
  int index = -1;
  while (lines.next(line, start)) {
    if (!line.starts_with("NA")) continue;
    ++index;
    if (index >= capacity) continue;  // counted, not stored
    parse_component_line(view, line.substr(0, kNameLineLength), index);
    // load_one seeks to this position and expects the NA line there, so it is the start of that
    // line and not of the one after it.
    if (index < static_cast<int>(view.file_positions.size())) view.file_positions[index] = start;
    if (index < static_cast<int>(view.display_entries.size())) view.display_entries[index] = index;
    if (!lines.next(line, start)) break;
    // A line that is no profile is given back to the reader, because it may already be the next
    // component's NA line.
    const ComponentEntry* entry = view.components[index].get();
    if (line.starts_with("RE") && entry != nullptr)
      read_elution_profile(view, lines, index, entry->first_scan, entry->last_scan, 0);
    else
      lines.push_back();
  }
  // A file without an NA line counts as a failure.
  return index >= 0 ? 0 : -1;
}

int load_one(std::ifstream& file, int n, int shown_offset, PlotView& view) {
  DisplayState& display = *view.display;
  // Painting stays suppressed until the spectra, the current time and the library spectrum have
  // been set for component `n`.
  display.paint_suppressed = 1;
  view.component_mark_state = n;
  const std::int64_t position =
      n < static_cast<int>(view.file_positions.size()) ? view.file_positions[n] : 0;
  file.seekg(position);
  LibraryLineReader lines(file, position);
  std::string_view line;
  std::int64_t start = 0;
  std::string name_line;
  if (lines.next(line, start)) name_line = line.substr(0, kNameLineLength);
  parse_component_labels(name_line, kNameLineLength + 1, n, view);
  set_extracted_title(view);

  MzSpectrum* shown = view.source_spectra[0];
  MzSpectrum* cleaned = view.fixed_spectra[kCleanedCopy];
  if (shown != nullptr) {
    // The whole state starts over, since clean_component_copy goes by the peak flags that the
    // following read leaves in it.
    component_read_state() = ComponentReadState{};
    read_extracted_spectrum(lines, display.mz_offset, *shown, n, view);
    load_component_scan_spectra(n, view);
    // The copy is taken before the cleaning, so `shown` keeps its uncertain peaks and the copy
    // loses them. The copy lies in fixed slot 1, where show_component_spectra looks for the
    // extracted spectrum.
    copy_spectrum(shown, cleaned);
    if (cleaned != nullptr) clean_component_copy(*cleaned);
    shown->largest = kMzSpectrumScale;
  }
  display.spectra_loading = 1;
  show_component_spectra(view, shown_offset, 0);
  display.spectra_loading = 0;
  if (n < static_cast<int>(view.component_times.size()))
    view.current_component_time = view.component_times[n];
  show_library_spectrum(view);
  display.paint_suppressed = 0;
  return 0;
}

// The retention time of the view's current component; -1 when it holds none.
double current_component_time(const PlotView& view) {
  const int c = view.current_component;
  if (c < 0 || c > view.highest_component || c >= static_cast<int>(view.component_times.size()))
    return -1.0;
  return view.component_times[c];
}

// The first component whose retention time lies nearest `time`; 0 for a time not above 0.
int nearest_component(const PlotView& view, double time) {
  // The -1 that current_component_time gives for no component ends here as well.
  if (time <= 0) return 0;
  int best = 0;
  const int last =
      std::min(view.highest_component, static_cast<int>(view.component_times.size()) - 1);
  // The strict comparison keeps the first of two equally near components: with times 2, 3 and 5
  // and a wanted time of 4, components 1 and 2 are both 1 away and 1 is answered.
  for (int c = 1; c <= last; ++c)
    if (std::fabs(view.component_times[c] - time) < std::fabs(view.component_times[best] - time))
      best = c;
  return best;
}

void repaint(const PlotView& view) {
  if (display_program().repaint != nullptr && view.data_window != nullptr)
    display_program().repaint(view.data_window);
}

}  // namespace

int clean_component_copy(MzSpectrum& spectrum) {
  const ComponentReadState& state = component_read_state();
  float largest = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    if (state.peak_flags[slot] == kPeakFlagUncertain) spectrum.abundance[slot] = 0;
    // The largest is taken after the uncertain slot is cleared. If the 1000 peak is uncertain and
    // the next is 400, that one becomes 1000 and a peak of 200 becomes 500.
    largest = std::max(largest, spectrum.abundance[slot]);
  }
  spectrum.largest = largest;
  scale_spectrum(largest, spectrum, kMzSpectrumScale);
  return 0;
}

int read_view_components(int mode, int n, PlotView& view) {
  if (!view_ready(view) || (mode != kReadAllComponents && mode != kLoadOneComponent)) return -1;
  if (mode == kReadAllComponents) {
    check_elu_file_changed(0, &view);
  } else {
    check_elu_file_changed(1, &view);
    // A number past the end is cut to the last component, so 12 with a highest of 9 loads
    // component 9. A highest of -1, as for an empty list, makes the call fail.
    n = std::min(n, view.highest_component);
    if (n < 0) return -1;
  }
  view.current_component = n;
  // The spectra are read from m/z 0, and load_one hands the offset kept here on to
  // show_component_spectra.
  const int shown_offset = view.display->mz_offset;
  view.display->mz_offset = 0;
  std::ifstream file;
  platform::open_regular_file(view.display->elu_path, file);
  if (!file) return -1;
  if (mode == kReadAllComponents) return read_all(file, view);
  return load_one(file, n, shown_offset, view);
}

int load_view_components(int keep_current, PlotView& view) {
  // The time is taken before the read, which replaces the component list it comes from.
  const double time = current_component_time(view);
  view.rt_list_selection = read_view_components(kReadAllComponents, 0, view);
  // Without components the pane falls back to the centre scan of the selected peak.
  if (view.rt_list_selection < 0) {
    show_scan_in_pane(view, selected_peak_center_scan(view));
    repaint(view);
    return 0;
  }
  const int n = nearest_component(view, time);
  view.selected_component = n;
  view.component_number = n;
  ComponentPanelHooks& panel = component_panel_hooks();
  fill_component_class_list(view, panel.class_list != nullptr ? panel.class_list(view) : nullptr);
  // With `keep_current` set, the list and the selection are renewed but no component's spectra are
  // loaded.
  if (keep_current == 0 && read_view_components(kLoadOneComponent, n, view) != 0) repaint(view);
  return 0;
}
