// The scans of a component's range read from the view's data file into its scan-spectrum slots.
#include "main/display/panels/component_scan_spectra.h"

#include <algorithm>

#include "main/display/spectra/spectrum_totals.h"
#include "main/display/views/view_index.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/index/data_view.h"

namespace {

// Moves scans from the view's data file into m/z spectra by way of the view's one scan buffer. A
// read clears that buffer, lets the data reader fill it, then converts it into the target spectrum
// and adjusts the display's m/z extent on the way. Loading a component repeats this for the scans
// of its range, one slot per scan, and a picked scan takes the same path into a slot of its own.
// Because the buffer is shared, a scan has to be converted before the next one is read.
constexpr int kRangeSlots = 100;  // scan-spectrum slots of a component's range
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;

}  // namespace

namespace {

// Any of the three lists may be absent, so each is tested by itself. The zeros also serve as an
// end mark: take_buffer_scan counts up to the first zero m/z when the buffer carries no point
// count.
void clear_buffer(ScanBuffer& buffer) {
  buffer.request = 1;
  for (int k = 0; k < buffer.capacity; ++k) {
    if (buffer.mz_list != nullptr) buffer.mz_list[k] = 0;
    if (buffer.abundance_list != nullptr) buffer.abundance_list[k] = 0;
    if (buffer.mark_list != nullptr) buffer.mark_list[k] = 0;
  }
}

// The scan the buffer holds becomes `target`, and the display's shown m/z extent follows it.
void take_buffer_scan(ScanBuffer& buffer, MzSpectrum* target, PlotView& view) {
  // Without a point count the points are counted up to the first zero: m/z values 41, 43, 57, 0
  // give 3. A full list has no zero, so the capacity ends the search.
  if (buffer.point_count <= 0 && buffer.mz_list != nullptr) {
    int count = 0;
    while (count < buffer.capacity && buffer.mz_list[count] != 0) ++count;
    buffer.point_count = count;
  }
  int highest = 0;
  for (int k = 0; k < buffer.point_count && buffer.mz_list != nullptr; ++k)
    highest = std::max(highest, buffer.mz_list[k]);
  DisplayState& display = *view.display;
  const int offset = display.mz_offset;
  // With offset 40 and a first extent of 200, a highest m/z of 350 gives 310. A highest of 150
  // keeps 200, but outside manual mode a set target makes the extent follow the scan down to 110.
  int extent = std::max(display.mz_extent[0], highest - offset);
  if (display.manual_mode != 0) {
    if (extent < 1) extent = kLastSlot - offset;
  } else if (display.target != 0 && highest - offset > 0) {
    extent = highest - offset;
  }
  display.mz_extent[1] = extent;
  scan_to_spectrum(&buffer, offset, highest, target);
}

bool can_read(const PlotView& view, const MzSpectrum* target) {
  return view.header != nullptr && view.scan_buffer != nullptr && view.display != nullptr &&
         target != nullptr;
}

}  // namespace

int read_scan_into_spectrum(int scan, MzSpectrum* target, PlotView& view) {
  if (!can_read(view, target)) return -1;
  ScanBuffer* buffer = view.scan_buffer;
  clear_buffer(*buffer);
  buffer->scan = scan;
  link_view_contexts(&view);
  const int result = read_scan_spectrum(view.header, buffer);
  if (result < 0) return result;
  take_buffer_scan(*buffer, target, view);
  return 0;
}

int read_scans_into_spectrum(const std::vector<int>& scans, MzSpectrum* target, PlotView& view,
                             const std::function<bool(int index)>& each) {
  if (!can_read(view, target)) return -1;
  ScanBuffer* buffer = view.scan_buffer;
  link_view_contexts(&view);
  clear_buffer(*buffer);
  // Conversion comes before `each`, so the callback finds its scan in `target`, and the buffer is
  // emptied afterwards for the next one. All scans share that one target, so the callback must
  // take what it needs before it returns.
  const int result = read_scan_spectra(view.header, scans, buffer, [&](int index) {
    take_buffer_scan(*buffer, target, view);
    const bool go_on = each(index);
    clear_buffer(*buffer);
    return go_on;
  });
  return result < 0 ? result : 0;
}

int load_component_scan_spectra(int index, PlotView& view) {
  if (index < 0 || index >= static_cast<int>(view.components.size()) ||
      view.components[index] == nullptr)
    return -1;
  const ComponentEntry& entry = *view.components[index];
  // The header that describes the slots: the component's scan (counted from 1, its range from 0)
  // with the scans before and after it.
  ScanHeader& header = view.result.scan_header;
  // For a range of 10 to 20 and entry scan 16 the centre is 15, and the header gets centre 16 with
  // 5 scans on either side. The upper bound is raised to the first scan because std::clamp needs
  // its bounds in order.
  const int centre =
      std::clamp(entry.scan - 1, entry.first_scan, std::max(entry.last_scan, entry.first_scan));
  header.center = centre + 1;
  header.first = centre - entry.first_scan;
  header.last = std::max(entry.last_scan - centre, 0);
  header.retention_time =
      index < static_cast<int>(view.component_times.size()) ? view.component_times[index] : 0;
  header.interval = view.scan_step;
  int result = 0;
  // No window message may be handled while the scans are read.
  shell_hooks().busy = true;
  for (int scan = entry.first_scan; scan <= entry.last_scan; ++scan) {
    const int slot = scan - entry.first_scan;
    if (slot >= kRangeSlots) break;
    result = read_scan_into_spectrum(scan, view.scan_spectra[slot], view);
    if (result < 0) break;
  }
  // A failed read leaves the loop by break and not by return, so the busy mark is taken back on
  // that path too.
  shell_hooks().busy = false;
  return result;
}

int selected_peak_center_scan(const PlotView& view) {
  const ZoomEntry& zoom = view.zoom[std::clamp(view.zoom_level, 0, kTopZoomLevel)];
  // Integer division rounds the half width down: points 120 to 131 give 120 + 5 = 125.
  const int scan = zoom.first_point + (zoom.last_point - zoom.first_point) / 2;
  const int scans = view.header != nullptr ? view.header->scan_count : 0;
  return scan > 0 && scan < scans ? scan : 0;
}

int show_scan_in_pane(PlotView& view, int scan) {
  MzSpectrum* picked = view.scan_spectra[kPickedScanSlot];
  const int result = read_scan_into_spectrum(scan, picked, view);
  // Returning here keeps the pane's scale and the current scan as they were when the read fails.
  if (result < 0) return result;
  if (PlotView* pane = view.upper_view) {
    pane->y_low = 0;
    pane->y_high = picked->largest;
    pane->full_scale = picked->largest;
  }
  view.current_scan = scan;
  return 0;
}
