// The value under the mouse pointer: m/z, abundance, scan and time from pixel positions, the
// read-out's text and the place of its box inside the pane.
#include "main/display/panes/mouse_readout.h"

#include <algorithm>
#include <cstdio>

#include "main/display/drawing/plot_geometry.h"

namespace {

// Upper limit for the m/z that mz_at_position returns; it is applied after the display's offset is
// added.
constexpr int kHighestMz = 1999;
constexpr int kCursorGap = 12;  // the box stands this far right of and below the cursor
constexpr int kEdgeGap = 2;

}  // namespace

int mz_at_position(int x, const PlotView& view) {
  const int d = view.last_shown - view.first_shown;
  const double w = view.plot_rect.right - view.plot_rect.left;
  // A negative slot range or a plot without width has no m/z. Returning here also keeps w and d +
  // 1 from becoming zero divisors below.
  if (d < 0 || w <= 0) return -1;
  // Adding half a slot width before truncation picks the nearest slot start. With left 0, w 100
  // and ten slots, x 24 gives (24 + 5) * 10 / 100 = 2.9, slot 2, and x 25 gives slot 3.
  const int slot = view.first_shown +
                   static_cast<int>((x + w / (2.0 * (d + 1)) - view.plot_rect.left) * (d + 1) / w);
  const int offset = view.display != nullptr ? view.display->mz_offset : 0;
  return std::min(slot + offset, kHighestMz);
}

double position_to_abundance(const PlotView& view, int y) {
  const double top = view.plot_rect.top;
  const double bottom = view.plot_rect.bottom;
  if (top == bottom) return 0;
  // Straight line through (top, y_high) and (bottom, y_low). With top 10, bottom 110, y_low 0 and
  // y_high 1000, row 60 gives 1000 - 500 = 500.
  const double linear = view.y_high + (top - y) * (view.y_low - view.y_high) / (top - bottom);
  if (!view.log_scale) return linear;
  // A chromatogram pane without traced ions passes 0 as the last argument of plot_to_abundance;
  // other panes and traced chromatograms pass 1.
  const bool tic = view.pane_kind == kPaneChromatogram &&
                   (view.ion_table == nullptr || view.ion_table->traced_count <= 0);
  return plot_to_abundance(view, y, linear, 1, tic ? 0 : 1);
}

std::string spectrum_readout_text(int kind, int mz, double abundance, bool on_top) {
  if (mz < 0) return " ";
  char text[96];
  if (abundance <= 0 || !on_top) {
    std::snprintf(text, sizeof text, " %d m/z ", mz);
  } else if (kind == kPaneUpperSpectrum) {
    std::snprintf(text, sizeof text, " %d m/z, %.0f ab ", mz, abundance);
  } else {
    // Abundances here are scaled to 1000, so 455 reads as 45.5 %.
    std::snprintf(text, sizeof text, " %d m/z, %.1f %% ", mz, abundance / 10);
  }
  return text;
}

std::string chromatogram_readout_text(int scan, double time, double abundance, bool on_top,
                                      bool hit) {
  if (time < 0 || !hit || scan < 0) return " ";
  char text[96];
  if (abundance > 0 && on_top) {
    std::snprintf(text, sizeof text, " %d scan, %.3f min, %.0f ab ", scan + 1, time, abundance);
  } else {
    std::snprintf(text, sizeof text, " %d scan ", scan + 1);
  }
  return text;
}

ViewRect readout_box(const ViewRect& pane, const ViewRect& frame, ViewPoint cursor, int width,
                     int height, bool on_top, bool left_button) {
  int x = cursor.x + kCursorGap;
  int y = cursor.y + kCursorGap;
  if (on_top) {
    x = frame.right - kEdgeGap - width;
    y = pane.top;
  } else {
    if (y + height > pane.bottom) y = pane.bottom - kEdgeGap - height;
    // The box flips to the left of the cursor instead of sliding under it. With cursor x 300,
    // width 80 and frame right 350, 312 + 80 is too far, so x becomes 218 and the box ends at 298.
    if (x + width > frame.right) x = cursor.x - kEdgeGap - width;
    // Comes last because it replaces whatever y the cursor and the bottom check gave.
    if (left_button) y = pane.bottom - height;
  }
  return {x, y, x + width, y + height};
}
