// The division of a data window into its panes, toolbar and docked panel, the plot area of each
// pane inside its rectangle, and the pane font's fitting.
#include "main/display/panes/pane_layout.h"

#include <algorithm>

namespace {

int height_of(const ViewRect& r) {
  return r.bottom - r.top;
}

// Maps a switch index to its view. The chromatogram pane is the master itself, the scan pane is
// the upper view, and any index not named here gives the lower view. The result may be null, which
// set_pane_rect accepts.
PlotView* pane_of(PlotView& master, int index) {
  switch (index) {
    case kPaneChromatogramIndex:
      return &master;
    case kPaneProfileIndex:
      return master.profile_view;
    case kPaneScanIndex:
      return master.upper_view;
    default:
      return master.lower_view;
  }
}

void set_pane_rect(PlotView* pane, int left, int top, int right, int bottom) {
  if (pane != nullptr) pane->pane_rect = {left, top, right, bottom};
}

// Stacks the shown panes of `indices` from `top`, each as high as `heights` gives for its
// switch, the last reaching `bottom`; a hidden pane gets an empty band at its place.
void stack_panes(PlotView& master, const int* indices, int count, int left, int top, int right,
                 int bottom, const int* heights) {
  const auto& hidden = master.display->effective_panes;
  // The last shown pane is found first because it takes the rows lost to integer division. A
  // height of 100 for three panes gives bands of 33, 33 and 34.
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (!hidden[indices[i]]) last = i;
  int y = top;
  for (int i = 0; i < count; ++i) {
    PlotView* pane = pane_of(master, indices[i]);
    if (hidden[indices[i]]) {
      // The empty band takes no height from its neighbours, and y does not advance, so the next
      // shown pane starts at the same row.
      set_pane_rect(pane, left, y, right, y);
      continue;
    }
    const int end = i == last ? bottom : y + heights[indices[i]];
    set_pane_rect(pane, left, y, right, end);
    y = end;
  }
}

}  // namespace

int count_visible_panes(PlotView& master) {
  DisplayState& d = *master.display;
  // A 1 hides the pane. Manual mode hides the profile and library panes; otherwise the
  // chromatogram is hidden unless tic_chart is set, and the library pane is hidden while a target
  // is set. At most two defaults are set in either case.
  int defaults[4] = {};
  if (d.manual_mode) {
    defaults[kPaneProfileIndex] = 1;
    defaults[kPaneLibraryIndex] = 1;
  } else {
    defaults[kPaneChromatogramIndex] = d.tic_chart == 0 ? 1 : 0;
    defaults[kPaneLibraryIndex] = d.target != 0 ? 1 : 0;
  }
  const auto& asked = d.requested_panes;
  for (int i = 0; i < 4; ++i) {
    d.default_panes[i] = defaults[i];
    d.effective_panes[i] = defaults[i] || asked[i] ? 1 : 0;
  }
  // Hiding the profile and the scan pane while the library pane is hidden by the mode would
  // leave the chromatogram alone; the scan pane stays.
  if (asked[kPaneProfileIndex] && asked[kPaneScanIndex] && !asked[kPaneChromatogramIndex] &&
      !asked[kPaneLibraryIndex] && !d.manual_mode && defaults[kPaneLibraryIndex])
    d.effective_panes[kPaneScanIndex] = 0;
  int shown = 0;
  for (int hidden : d.effective_panes) shown += hidden ? 0 : 1;
  if (shown > 0) return shown;
  // If the mode and the user together hide everything, the first pane that the mode itself allows
  // comes back. In manual mode with panes 0 and 2 switched off by the user, pane 0 returns. The
  // defaults leave at least two candidates, so the result is at least 1 and layout_panes can
  // divide by it.
  for (int i = 0; i < 4; ++i) {
    if (!defaults[i]) {
      d.effective_panes[i] = 0;
      break;
    }
  }
  return 1;
}

void share_pane_flags(const PlotView& master, PlotView& other) {
  if (master.display == nullptr || other.display == nullptr) return;
  // Only the requests are copied, not the effective switches; count_visible_panes derives those
  // for the other master from its own mode.
  std::copy(std::begin(master.display->requested_panes), std::end(master.display->requested_panes),
            std::begin(other.display->requested_panes));
  if (master.upper_view != nullptr && other.upper_view != nullptr)
    other.upper_view->log_scale = master.upper_view->log_scale;
  if (master.lower_view != nullptr && other.lower_view != nullptr)
    other.lower_view->log_scale = master.lower_view->log_scale;
}

int stack_chromatogram_panes(PlotView* const masters[2], int left, int top, int right, int bottom,
                             int band_height, int& band_counter, int total_bands) {
  for (int slot = 0; slot < 2; ++slot) {
    if (masters[slot] == nullptr) continue;
    // The counter belongs to the caller and counts bands, not slots, so an empty slot uses up no
    // band. When total_bands is 2, the second chromatogram is the last band and takes the
    // remaining rows.
    ++band_counter;
    const int end = band_counter == total_bands ? bottom : top + band_height;
    masters[slot]->pane_rect = {left, top, right, end};
    top = end;
  }
  return top;
}

PaneLayout layout_panes(PlotView& master, const PaneLayoutInput& in) {
  PaneLayout out;
  DisplayState& d = *master.display;
  // Must run before count_visible_panes is called for the other master below, which reads the
  // requests copied here.
  if (in.other_data_set != nullptr) share_pane_flags(master, *in.other_data_set);
  const int left = in.client.left;
  int top = in.client.top;
  if (in.toolbar_height > 0) {
    out.toolbar = {left, top, in.client.right, top + in.toolbar_height};
    top += in.toolbar_height;
  }
  // The panes reach one pixel beyond the client's right and bottom edges.
  const int right = in.client.right + 1;
  const int bottom = in.client.bottom + 1;
  // Fills effective_panes, which the rest of this function reads and partly overrides, so it has
  // to come before any test of those switches.
  const int shown = count_visible_panes(master);
  int panel_width = in.panel_width;

  if (in.other_data_set == nullptr) {
    const int available = bottom - top;
    int band = available / shown;
    int heights[4] = {band, band, band, band};
    // The docked panel needs its minimum height beside the profile pane.
    if (!d.effective_panes[kPaneProfileIndex] && in.panel_docked && band < in.panel_min_height) {
      // The other panes share what the profile pane leaves. With 600 rows, four panes and a
      // minimum of 240, the even band of 150 is too low, so the profile gets 240 and the others
      // (600 - 240) / 3 = 120 each.
      band = shown > 1 ? (available - in.panel_min_height) / (shown - 1) : available;
      heights[kPaneChromatogramIndex] = heights[kPaneScanIndex] = heights[kPaneLibraryIndex] = band;
      heights[kPaneProfileIndex] = in.panel_min_height;
    }
    const int order[4] = {kPaneChromatogramIndex, kPaneProfileIndex, kPaneScanIndex,
                          kPaneLibraryIndex};
    stack_panes(master, order, 4, left, top, right, bottom, heights);
  } else {
    PlotView& other = *in.other_data_set;
    // With two data sets both chromatograms are shown whatever the mode or the user asked, so the
    // switch is cleared after count_visible_panes has set it.
    d.effective_panes[kPaneChromatogramIndex] = 0;
    if (other.display != nullptr) {
      count_visible_panes(other);
      other.display->effective_panes[kPaneChromatogramIndex] = 0;
    }
    // Manual mode hides the profile and library panes by default, so the scan pane is kept as the
    // one pane below the chromatograms; lower is then 1 and bands is 3.
    if (d.manual_mode) d.effective_panes[kPaneScanIndex] = 0;
    int lower = 0;
    for (int i = kPaneProfileIndex; i <= kPaneLibraryIndex; ++i)
      lower += d.effective_panes[i] ? 0 : 1;
    const int bands = 2 + lower;
    PlotView* masters[2] = {};
    // Slot 0 is placed above slot 1, whichever of the two is the master of this call.
    masters[master.data_set_slot == 0 ? 0 : 1] = &master;
    masters[master.data_set_slot == 0 ? 1 : 0] = &other;
    int counter = 0;
    top = stack_chromatogram_panes(masters, left, top, right, bottom, (bottom - top) / bands,
                                   counter, bands);
    if (lower > 0) {
      const int order[3] = {kPaneProfileIndex, kPaneScanIndex, kPaneLibraryIndex};
      // The height is divided again from what the chromatograms left. With 500 rows and three
      // lower panes there are five bands of 100; after two chromatograms 300 rows remain for
      // three. These panes are the master's; the other data set gets only its chromatogram band
      // here.
      const int band = (bottom - top) / lower;
      const int heights[4] = {band, band, band, band};
      stack_panes(master, order, 3, left, top, right, bottom, heights);
    } else {
      for (int i = kPaneProfileIndex; i <= kPaneLibraryIndex; ++i)
        set_pane_rect(pane_of(master, i), left, bottom, right, bottom);
    }
    panel_width = std::max(panel_width, in.panel_min_width);
  }

  PlotView* profile = master.profile_view;
  if (profile != nullptr) {
    const ViewRect& p = profile->pane_rect;
    if (!in.panel_docked) {
      // A floating panel keeps its own window rectangle, and the layout just reports it.
      out.panel = profile->window_rect;
    } else if (d.effective_panes[kPaneProfileIndex]) {
      out.panel = {right + 1, p.top, right + 1 + panel_width, p.top + height_of(p)};
    } else {
      out.panel = {p.right - panel_width, p.top, p.right, p.bottom};
    }
    // The docked position is written back because layout_plot_area takes window_rect.left as the
    // right limit of the profile plot. Panes therefore have to be divided before their plots are
    // laid out.
    if (in.panel_docked) profile->window_rect = out.panel;
    d.panel_rect = out.panel;
  }
  return out;
}

int layout_plot_area(PlotView& pane, const TextMetrics& m, const ViewRect& area) {
  // The frame starts as the whole area; set_frame_rect narrows it only for bar and profile panes.
  // fit_pane_font passes the pane's own pane_rect as `area`, so pane_rect must not take another
  // value before the last use of `area`.
  pane.pane_rect = pane.layout_rect = pane.frame_rect = area;
  pane.hit_rect = {};
  pane.tick_length = m.average_char_width;
  const int line = m.height + m.external_leading;
  ViewRect plot = area;
  if (pane.bars) {
    plot.top = area.top + 2 * (line + m.internal_leading) + m.descent + 1;
    plot.right = area.right - m.text_width(" Off ") - m.text_width("WWW") / 2 - 4;
  } else if (pane.pane_kind == kPaneChromatogram) {
    plot.top = area.top + (3 * line) / 2 + m.descent / 2;
  } else {
    plot.top = area.top + line + m.height / 2;
    // On screen the plot ends before the docked panel, which covers the right part of the pane; in
    // print there is no panel to avoid.
    const int edge = pane.printing ? area.right : pane.window_rect.left;
    plot.right = edge - m.text_width("WWW") - 2 * m.average_char_width;
  }
  plot.bottom = area.bottom - (line + m.descent + m.internal_leading + 1);
  pane.plot_rect = plot;
  set_frame_rect(pane, m);
  // Has to follow set_frame_rect, which sets a profile pane's frame to its plot. The frame is then
  // widened to the panel's left edge.
  if (!pane.bars && pane.pane_kind == kPaneProfile && !pane.printing)
    pane.frame_rect.right = pane.window_rect.left;
  // An area under two rows does not count as too short; otherwise a hidden pane with its empty
  // band would drive the font down to the smallest size.
  return height_of(area) >= 2 && height_of(plot) <= m.height ? 1 : 0;
}

void set_frame_rect(PlotView& pane, const TextMetrics& m) {
  const ViewRect& plot = pane.plot_rect;
  if (pane.bars) {
    pane.frame_rect = {plot.left, plot.top - m.external_leading - m.height - m.internal_leading - 1,
                       plot.right + m.text_width("WWW") / 2 + 1, plot.bottom + 1};
    // Centres the text height between the pane's top and the frame's top. With pane top 0, frame
    // top 30 and text height 12 the result is 18 / 2 + 1 = 10.
    pane.label_baseline =
        pane.pane_rect.top + (pane.frame_rect.top - pane.pane_rect.top - m.height) / 2 + 1;
    return;
  }
  if (pane.pane_kind == kPaneProfile) {
    pane.frame_rect = plot;
    pane.frame_rect.bottom += 1;
  }
  pane.label_baseline = pane.pane_rect.top + m.descent;
}

bool pane_needs_frame(const PlotView& pane, const TextMetrics& m) {
  const ViewRect& p = pane.pane_rect;
  // A hidden pane has an empty rectangle and so gets no frame.
  if (p.right <= p.left || p.bottom <= p.top) return false;
  const ViewRect& plot = pane.plot_rect;
  return !(plot.right > plot.left && height_of(plot) > m.height);
}

int fit_pane_font(PlotView& master, int largest,
                  const std::function<TextMetrics(int pixel_size)>& metrics_of) {
  PlotView* panes[4] = {master.lower_view, master.upper_view, &master, master.profile_view};
  // A `largest` below the minimum is raised to it, so the loop runs at least once and every pane
  // is laid out before a size is returned.
  int size = std::max(largest, kSmallestPanePixels);
  for (;; --size) {
    const TextMetrics m = metrics_of(size);
    int too_short = 0;
    for (PlotView* pane : panes)
      if (pane != nullptr) too_short |= layout_plot_area(*pane, m, pane->pane_rect);
    if (!too_short || size <= kSmallestPanePixels) return size;
  }
}
