// The scans of a component's range read from the view's data file into its scan-spectrum slots.
#include "main/display/component_scan_spectra.h"

#include <algorithm>

#include "main/display/spectrum_totals.h"
#include "main/display/view_index.h"
#include "main/engine/data_view.h"

namespace {

// Reads scans through the view's one scan buffer and turns each into a spectrum in a slot of the
// view. The range loader calls the single-scan reader once per scan, so the buffer is overwritten
// each time and the shown m/z extent is that of the last successful read. A failure ends the loop
// and leaves the spectra read before it in place.
constexpr int kRangeSlots = 100;  // scan-spectrum slots of a component's range
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;

}  // namespace

int read_scan_into_spectrum(int scan, MzSpectrum* target, PlotView& view) {
  ScanBuffer* buffer = view.scan_buffer;
  if (view.header == nullptr || buffer == nullptr || view.display == nullptr || target == nullptr)
    return -1;
  buffer->request = 1;
  buffer->scan = scan;
  // The lists are zeroed so that, if the reader reports no point count, the first zero m/z marks
  // the end of the points.
  for (int k = 0; k < buffer->capacity; ++k) {
    if (buffer->mz_list != nullptr) buffer->mz_list[k] = 0;
    if (buffer->abundance_list != nullptr) buffer->abundance_list[k] = 0;
    if (buffer->mark_list != nullptr) buffer->mark_list[k] = 0;
  }
  link_view_contexts(&view);
  const int result = read_scan_spectrum(view.header, buffer);
  if (result < 0) return result;
  if (buffer->point_count <= 0 && buffer->mz_list != nullptr) {
    int count = 0;
    while (count < buffer->capacity && buffer->mz_list[count] != 0) ++count;
    buffer->point_count = count;
  }
  int highest = 0;
  for (int k = 0; k < buffer->point_count && buffer->mz_list != nullptr; ++k)
    highest = std::max(highest, buffer->mz_list[k]);
  DisplayState& display = *view.display;
  const int offset = display.mz_offset;
  // The extent is at least mz_extent[0] and grows for a higher peak. With offset 50, highest 450
  // and mz_extent[0] 500 it is 500, but it becomes 400 when target is set and manual_mode is not.
  int extent = std::max(display.mz_extent[0], highest - offset);
  if (display.manual_mode != 0) {
    if (extent < 1) extent = kLastSlot - offset;
  } else if (display.target != 0 && highest - offset > 0) {
    extent = highest - offset;
  }
  display.mz_extent[1] = extent;
  scan_to_spectrum(buffer, offset, highest, target);
  return 0;
}

int load_component_scan_spectra(int index, PlotView& view) {
  if (index < 0 || index >= static_cast<int>(view.components.size()) ||
      view.components[index] == nullptr)
    return -1;
  const ComponentEntry& entry = *view.components[index];
  int result = 0;
  for (int scan = entry.first_scan; scan <= entry.last_scan; ++scan) {
    const int slot = scan - entry.first_scan;
    // Scans beyond slot 99 are left out: a range of 1200 to 1350 fills the slots with 1200 to
    // 1299.
    if (slot >= kRangeSlots) break;
    result = read_scan_into_spectrum(scan, view.scan_spectra[slot], view);
    if (result < 0) break;
  }
  return result;
}
