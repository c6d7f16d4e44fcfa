// The legend of the traced ions at the right of the chromatogram and profile panes: where each
// ion's box stands, and which box a click hits.
#include "main/display/chromatogram/ion_legend.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "main/display/drawing/view_rect_qt.h"
#include "main/display/views/view_pens.h"

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not. An empty box
// therefore holds no point, which is how an ion without room stays out of reach of a click.
bool inside(const ViewRect& r, ViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void draw_box(QPainter& painter, const ViewRect& box, const QColor& fill, const QColor& text_colour,
              const std::string& text, const TextMetrics& m) {
  // The outline takes a black pen and the text its own, so the pen is set twice. The brush is
  // cleared after the box so that the fill does not carry over into later drawing.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(qrect(box), 4, 4);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(text_colour);
  const int x = (box.left + box.right - m.text_width(text)) / 2;
  const int top = (box.top + box.bottom - m.height) / 2;
  // Qt places text by its baseline, hence the ascent added to the centred top row.
  painter.drawText(x, top + m.ascent, QString::fromLatin1(text.c_str()));
}

// The value an ion's box stands by: the chromatogram's trace at the last shown point; in the
// profile pane the ion's abundance in the scan spectrum of the range's last scan, whatever part
// of the range is shown.
float legend_value(const PlotView& view, const IonTableEntry& entry, int k, int last) {
  if (view.pane_kind == kPaneProfile) {
    // Slots count from the first scan of the range: for scans 200 to 210 the last scan is in slot
    // 10, if the limit allows it.
    const int slot =
        std::clamp(view.range_last_scan - view.range_first_scan, 0, kScanSpectrumSlots - 2);
    const MzSpectrum* scan = view.scan_spectra[slot];
    const int mz = entry.selected_mz;
    return scan != nullptr && mz >= 0 && mz < kMzSpectrumSlots ? scan->abundance[mz] : 0.0f;
  }
  const TraceSet* set = view.traces;
  // The caller passes -1 for the last point when the view has no trace set, so testing it first
  // keeps the null set from being read.
  const bool has_value = last >= 0 && k < set->traces_in_use && set->traces[k] != nullptr &&
                         set->traces[k]->values != nullptr;
  return has_value ? set->traces[k]->values[last] : 0.0f;
}

}  // namespace

// Works in two passes, because a box can be placed only when the rows of all traced ions are
// known. It has to run before drawing or hit testing, since both read the boxes it records.
void layout_ion_legend(const PlotView& view, IonTraceTable& table, const TextMetrics& m) {
  const int size = view.mark_size;
  const int x1 = view.frame_rect.right + view.tick_length;
  // The width comes from a fixed sample text, so the boxes line up whatever number they carry.
  const int x2 = x1 + m.text_width("WWW");
  const int top = view.pane_rect.top + 1;
  table.entries[0].legend_box = {x1, top, x2, top + 2 * size + 2};
  table.entries[0].legend_row = top + size + 1;
  const TraceSet* set = view.traces;
  const int traced = std::clamp(table.traced_count, 0, kSelectableIons);
  const int last = set != nullptr ? std::min(view.last_shown, set->point_count - 1) : -1;
  const double span = static_cast<double>(view.y_high) - view.y_low;
  // A plot from row 100 to 300 with abundances 0 to 1000 has 0.2 rows a unit, so a value of 250
  // stands at row 250. An empty abundance range gives 0, which puts every trace at the plot's top
  // instead of dividing by zero.
  const double per_unit = span > 0 ? (view.plot_rect.bottom - view.plot_rect.top) / span : 0;
  std::vector<int> rows(traced, view.plot_rect.top);
  for (int k = 1; k <= traced; ++k) {
    IonTableEntry& entry = table.entries[k];
    entry.last_value = legend_value(view, entry, k, last);
    // The row is not limited to the plot: a value above the shown range gives a row above its top.
    // The placement uses it merely as a target, so the boxes stay inside.
    entry.last_row =
        static_cast<int>(view.plot_rect.top + (view.y_high - entry.last_value) * per_unit);
    rows[k - 1] = entry.last_row;
  }
  const std::vector<int> placed =
      place_ion_legend(rows, view.plot_rect.top, view.plot_rect.bottom, size);
  for (int k = 1; k <= traced; ++k) {
    IonTableEntry& entry = table.entries[k];
    const int row = placed[k - 1];
    entry.legend_row = row;
    entry.legend_box = row < 0 ? ViewRect{} : ViewRect{x1, row - size, x2, row + size};
  }
}

void draw_ion_legend(QPainter& painter, const PlotView& view, const IonTraceTable& table,
                     const TextMetrics& m, bool coloured) {
  // Coloured, the box fills with the TIC colour and its text takes black or white, whichever
  // stands out from that fill; otherwise black on white.
  const QColor tic = coloured ? view_colour(view, kColorTic, Qt::black) : QColor(Qt::white);
  draw_box(painter, table.entries[0].legend_box, tic,
           qGray(tic.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black), "TIC", m);
  const int offset = view.display != nullptr ? view.display->mz_offset : 0;
  const int traced = std::clamp(table.traced_count, 0, kSelectableIons);
  for (int k = 1; k <= traced; ++k) {
    const IonTableEntry& entry = table.entries[k];
    // An ion that found no room has an empty box and is left out.
    if (entry.legend_box.right <= entry.legend_box.left) continue;
    draw_box(painter, entry.legend_box, ion_colour(view, k), Qt::black,
             std::to_string(entry.selected_mz + offset), m);
  }
}

// Packs the labels at the top of the plot in the order of their traces, then lets them sink pixel
// by pixel towards their targets. With m = 4, plot top 0 and two traces at row 50, they start at
// rows 4 and 13 and end at 41 and 50.
std::vector<int> place_ion_legend(const std::vector<int>& trace_rows, int plot_top, int plot_bottom,
                                  int m) {
  const int n = static_cast<int>(trace_rows.size());
  std::vector<int> rows(n, -1);
  const int pitch = 2 * m + 1;
  if (n == 0 || pitch <= 0) return rows;
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps labels with equal rows in the order given, so their places do not depend
  // on the sort.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return trace_rows[a] < trace_rows[b]; });
  // Room is kept for one label fewer than the plot holds: 100 rows at a pitch of 9 take 10 labels.
  // The labels left out are those with the lowest traces, as the order runs from top to bottom.
  const int placed = std::clamp((plot_bottom - plot_top) / pitch - 1, 0, n);
  // Slot k of the placed labels, then a sentinel below the plot.
  std::vector<int> slot_rows(placed + 1);
  for (int k = 0; k < placed; ++k) slot_rows[k] = plot_top + (2 * k + 1) * m + k;
  // The sentinel stops the last label at row plot bottom - m - 1, so its box ends just above the
  // plot's bottom.
  slot_rows[placed] = plot_bottom + m;
  for (bool moved = true; moved;) {
    moved = false;
    // Going from the bottom up lets a label give way before the one above it is tried. Rows only
    // grow and the sentinel bounds them, so the sweeps come to an end.
    for (int k = placed - 1; k >= 0; --k) {
      const int target = trace_rows[order[k]];
      if (slot_rows[k + 1] - slot_rows[k] > pitch &&
          std::abs(slot_rows[k] + 1 - target) < std::abs(slot_rows[k] - target)) {
        ++slot_rows[k];
        moved = true;
      }
    }
  }
  // Results go back to the caller's order; labels beyond the placed ones keep -1.
  for (int k = 0; k < placed; ++k) rows[order[k]] = slot_rows[k];
  return rows;
}

int legend_hit(ViewPoint p, const PlotView& view, const IonTraceTable& table) {
  if (table.traced_count <= 0 || table.traced_count > kSelectableIons) return 0;
  // The boxes are tested before the column, which can contain them; otherwise a click on an ion
  // would be reported as the column.
  if (inside(table.entries[0].legend_box, p)) return -2;
  for (int k = 1; k <= table.traced_count; ++k)
    if (inside(table.entries[k].legend_box, p)) return table.entries[k].selected_mz;
  const ViewRect column{view.plot_rect.right, view.plot_rect.top, view.pane_rect.right,
                        view.plot_rect.bottom};
  return inside(column, p) ? -3 : 0;
}

int locate_ion_bars(PlotView& view, const std::vector<int>& tops, double s) {
  IonTraceTable* table = view.ion_table;
  if (table == nullptr || view.display == nullptr) return 0;
  const int first = std::max(view.first_shown, 0);
  const int shown = static_cast<int>(tops.size());
  int found = 0;
  for (int k = 1; k <= kSelectableIons; ++k) {
    IonTableEntry& entry = table->entries[k];
    const int d = entry.selected_mz - first;
    // Cleared before the tests, because the bar points of an entry that is not shown keep their
    // old values and the drawing relies on the slot to tell.
    entry.bar_slot = -1;
    if (k > table->traced_count || entry.selected_mz <= 0 || d < 0 || d >= shown) continue;
    // With 2.5 pixels a slot, first slot 40 and plot left 20, slot 43 gives 7.5, cut to 7, and so
    // column 27.
    const int x = static_cast<int>(d * s) + view.plot_rect.left;
    view.ion_bar_tops[k] = {x, tops[d]};
    view.ion_bar_bottoms[k] = {x, view.plot_rect.bottom};
    entry.bar_slot = entry.selected_mz;
    ++found;
  }
  return found;
}

void draw_strip_marker(QPainter& painter, const ViewRect& strip, int x) {
  for (int y = strip.top; y < strip.bottom; ++y)
    painter.drawLine(x - (y - strip.top), y, x + (y - strip.top), y);
}

void draw_ion_markers(QPainter& painter, const PlotView& view) {
  const IonTraceTable* table = view.ion_table;
  if (table == nullptr || view.display == nullptr) return;
  for (int k = 1; k <= kSelectableIons; ++k) {
    if (table->entries[k].bar_slot < 0 || k > table->traced_count) continue;
    const ViewPoint top = view.ion_bar_tops[k];
    const ViewPoint foot = view.ion_bar_bottoms[k];
    if (top.x < view.plot_rect.left || top.x >= view.plot_rect.right) continue;
    const QPen pen = ion_pen(view, k);
    painter.setPen(pen);
    // The line ends one row above the foot, and a bar without height is not drawn.
    if (view.display->coloured_selection && top.y < foot.y)
      painter.drawLine(top.x, foot.y - 1, top.x, top.y);
    // The triangle is built from adjoining rows, so it takes the ion's colour in a solid pen one
    // pixel wide, whatever the ion's own pen is.
    painter.setPen(QPen(pen.color(), 1));
    draw_strip_marker(painter, view.legend_strip, top.x);
  }
}
