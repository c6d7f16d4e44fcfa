// The read-out and the rubber band over the panes and the spectrum popup.
#include "main/display/panes/pane_readout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include "main/display/panes/mouse_readout.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/views/view_pens.h"

namespace {

// The columns are tested against the frame but the rows against the whole pane, so the strips for
// labels above and below the plot still count. Right and bottom edges lie outside.
bool in_columns(const PlotView& view, ViewPoint p) {
  return p.x >= view.frame_rect.left && p.x < view.frame_rect.right && p.y >= view.pane_rect.top &&
         p.y < view.pane_rect.bottom && view.pane_rect.bottom > view.pane_rect.top;
}

std::string readout_text(const PlotView& view, ViewPoint p) {
  const bool on_top = view.mouse_position_on_top != 0;
  const double abundance = position_to_abundance(view, p.y);
  if (view.bars)
    return spectrum_readout_text(view.pane_kind, mz_at_position(p.x, view), abundance, on_top);
  // A pointer in the strip above the plot is no hit, and its text becomes a single blank. That is
  // not an empty string, so a box is still placed.
  const bool hit = p.y >= view.plot_rect.top;
  const int scan = position_to_index(view, p.x);
  const TraceSet* set = view.traces;
  // A profile's trace arrays begin at its first scan: with range_first_scan 200, scan 205 reads
  // point 5.
  const int point = scan - (view.pane_kind == kPaneProfile ? view.range_first_scan : 0);
  // Without a time axis, or with a point outside it, -1 stands for no known time.
  const double time =
      set != nullptr && set->time_axis != nullptr && point >= 0 && point < set->point_count
          ? set->time_axis[point]
          : -1;
  return chromatogram_readout_text(scan, time, abundance, on_top, hit);
}

}  // namespace

PaneReadout pane_readout(const PlotView& view, ViewPoint point, bool left_button) {
  PaneReadout readout;
  if (!view.show_mouse_position || !in_columns(view, point)) return readout;
  readout.text = readout_text(view, point);
  const QFontMetrics metrics(QGuiApplication::font());
  const int width = metrics.horizontalAdvance(QString::fromLatin1(readout.text.c_str())) + 1;
  readout.box = readout_box(view.pane_rect, view.frame_rect, point, width, metrics.height() + 1,
                            view.mouse_position_on_top != 0, left_button);
  return readout;
}

// A drag up or to the left gives the corners in reverse order; normalized() swaps them, so repaint
// and drawing get the same rectangle.
QRect band_rect(ViewPoint a, ViewPoint b) {
  return QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized();
}

void draw_rubber_band(QPainter& painter, const ViewPens* pens, ViewPoint a, ViewPoint b) {
  painter.setPen(pens != nullptr ? pens->pens[kPenRubberBand] : QPen(QColor(160, 160, 160)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(band_rect(a, b));
}
