// Drawing of the panes over a QPainter, for the screen, images and the printer alike: layout,
// margins and frame, the abundance axis, the time or m/z axis, the traces and the bars.
#include "main/display/drawing/pane_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/component_profiles.h"
#include "main/display/chromatogram/ion_legend.h"
#include "main/display/chromatogram/target_marks.h"
#include "main/display/drawing/abundance_axis.h"
#include "main/display/drawing/axis_labels.h"
#include "main/display/drawing/plot_geometry.h"
#include "main/display/drawing/view_rect_qt.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_bar_labels.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_pens.h"

namespace {

constexpr const char* kPopupLogLabel = "Log   ";

const QColor kPaneGrey(192, 192, 192);  // the panes' background
constexpr const char* kTimeAxisTitle = "Time:";

QPen pen_of(const PlotView& view, int slot, const QColor& fallback) {
  // A pen slot of style NoPen counts as unset and gives way to a one pixel pen in the fallback
  // colour.
  if (view.pens != nullptr && view.pens->pens[slot].style() != Qt::NoPen)
    return view.pens->pens[slot];
  return QPen(fallback, 1);
}

QColor colour_of(std::uint32_t value, const QColor& fallback) {
  // A stored 0 means that no colour was set, so it selects the fallback and cannot itself ask for
  // black.
  return value != 0 ? to_qcolor(value) : fallback;
}

void draw_text(QPainter& painter, int x, int top, const std::string& text, const TextMetrics& m) {
  // Callers give the top of the text, while QPainter places text by its baseline, so the ascent is
  // added.
  painter.drawText(x, top + m.ascent, QString::fromLatin1(text.c_str()));
}

void draw_abundance_axis(QPainter& painter, const TextMetrics& m, PlotView& view) {
  compute_abundance_ticks(view, m);
  painter.setPen(QPen(Qt::black, 1));
  const int left = view.plot_rect.left;
  for (int i = 0; i < view.tick_count; ++i) {
    const int y = view.tick_positions[i];
    // With a negative last_major_tick every tick is major; otherwise the ticks from that index on
    // are minor. A minor tick has two thirds of the length, 6 pixels for a tick length of 9, and a
    // major one gets a second line below it to look thicker.
    const bool major = view.last_major_tick < 0 || i < view.last_major_tick;
    const int length = major ? view.tick_length : view.tick_length * 2 / 3;
    painter.drawLine(left - length, y, left, y);
    if (major) painter.drawLine(left - length, y + 1, left, y + 1);
    if (!view.tick_labelled[i]) continue;
    const std::string label = abundance_tick_label(view, i);
    // The label is right-aligned against the tick with one pixel between them, and centred on the
    // tick's row by half the text height.
    draw_text(painter, left - view.tick_length - m.text_width(label) - 1, y - m.height / 2, label,
              m);
  }
}

void draw_time_axis(QPainter& painter, const TextMetrics& m, PlotView& view) {
  const TraceSet* set = view.traces;
  const int first = view.first_shown;
  // The shown range may reach past the points the traces hold, so it is cut at the last one before
  // time_axis is read.
  const int last = std::min(view.last_shown, set->point_count - 1);
  const int n = last - first + 1;
  const ViewRect& plot = view.plot_rect;
  if (n <= 0 || plot.right <= plot.left) return;
  const double s = static_cast<double>(plot.right - plot.left) / n;
  const double span = point_time(&view, last) - point_time(&view, first);
  const int decimals = time_label_decimals(span);
  const int label_row = plot.bottom + view.label_offset;
  // A label is written when it starts beyond the previous label's end, its centre plus its whole
  // width (even), so half a label's width stays clear; "Time:" counts as the label before the
  // first.
  const int title_width = m.text_width(kTimeAxisTitle);
  // The title stands at the pane's left + 1. With the pane at 0 and a title 31 pixels wide, its
  // centre is at 16 and the even width adds 30, so the first label must start beyond 46.
  int previous_end = view.pane_rect.left + 1 + title_width / 2 + (title_width & ~1);
  painter.setPen(QPen(Qt::black, 1));
  char text[32];
  for (int i = first; i <= last; ++i) {
    double x = time_to_pixel(set->time_axis[i], &view);
    // A pixel position of 0 is taken as no usable time mapping; the point then goes by its index,
    // spaced evenly over the plot.
    if (x == 0) x = (i - first) * s + plot.left;
    const int xi = static_cast<int>(x);
    std::snprintf(text, sizeof text, decimals == 3 ? "%.3f" : "%.2f", set->time_axis[i]);
    const int w = m.text_width(text);
    // A label 40 pixels wide centred at 100 ends at 120 but sets previous_end to 140. The next
    // one, equally wide, must therefore be centred beyond 160; points between them get a short
    // tick if they stand more than 5 pixels apart.
    if (xi - w / 2 > previous_end) {
      draw_text(painter, xi - w / 2, label_row, text, m);
      painter.drawLine(xi, plot.bottom, xi, label_row);
      previous_end = xi + (w & ~1);
    } else if (s > 5) {
      painter.drawLine(xi, plot.bottom, xi, plot.bottom + m.descent);
    }
  }
}

void draw_frame(QPainter& painter, const PlotView& view) {
  painter.setPen(pen_of(view, kPenFrame, Qt::black));
  painter.setBrush(colour_of(view.frame_colour, Qt::white));
  const ViewRect& f = view.frame_rect;
  // QPainter's outline reaches one pixel further than the given width and height, so each is
  // reduced by 1 to keep a thin pen's line inside the frame's right and bottom edges.
  painter.drawRect(QRect(f.left, f.top, f.right - f.left - 1, f.bottom - f.top - 1));
  painter.setBrush(Qt::NoBrush);
  // A loaded, coloured pane is lit inside its top, left and right edges.
  if (view.display == nullptr || !view.display->data_loaded || !view.coloured) return;
  painter.setPen(QPen(view_colour(view, kColorActiveFrame, QColor(0, 0, 255)), 1));
  const int top = view.bars ? f.top : f.top + 1;
  const int left = f.left + 1;
  const int right = f.right - 2;
  const int bottom = f.bottom - 2;
  painter.drawLine(left, top, right, top);
  painter.drawLine(left, top, left, bottom);
  painter.drawLine(right, top, right, bottom);
}

void draw_chromatogram(QPainter& painter, const TextMetrics& m, PlotView& view) {
  // The traces below take x_mapping, x_start and x_step from the view, so the mapping is renewed
  // for the current plot rectangle before anything is placed along the time axis.
  set_x_mapping(&view);
  draw_mark_strip(painter, view);
  draw_time_axis(painter, m, view);
  const TraceSet* set = view.traces;
  const int first = view.first_shown;
  const int last = std::min(view.last_shown, set->point_count - 1);
  IonTraceTable* table = view.ion_table;
  // Trace 0 is the TIC and the ions follow from 1, so four traces in use allow three ions at most,
  // whatever the table's count says.
  const int traced = table != nullptr ? std::min(table->traced_count, set->traces_in_use - 1) : 0;
  const int thickness = view.display != nullptr ? std::max(view.display->line_thickness, 1) : 1;
  const int radius = trace_marker_radius(
      thickness, static_cast<double>(view.plot_rect.right - view.plot_rect.left) /
                     std::max(last - first + 1, 1));
  // The legend is laid out before the traces because the loop reads each entry's legend_row to
  // lead a line to it; the legend itself is drawn after the traces.
  if (table != nullptr) layout_ion_legend(view, *table, m);
  LineSegment points, mapping;
  for (int t = 1; t <= traced; ++t) {
    if (!set_y_mapping(view, kMappingTraces, 1, view.trace_statistics[0][1], points, mapping))
      break;
    painter.setPen(ion_pen(view, t));
    const LineSegment end =
        draw_trace(painter, view.frame_rect, set->traces[t]->values, set->time_axis, first, last,
                   view.x_mapping, view.x_start, view.x_step, mapping.slope, mapping.intercept,
                   view.trace_statistics[0][1], view.log_scale, false, radius);
    const int row = table->entries[t].legend_row;
    // A line leads from the trace's end to its legend row when the last segment is visible and the
    // row lies inside the pane, at least mark_size above the frame's bottom.
    if (end.clipped && row > view.pane_rect.top && row < view.pane_rect.bottom &&
        row <= view.frame_rect.bottom - view.mark_size) {
      painter.setPen(ion_pen(view, t, true));
      // Clipping may leave the segment's ends in either order, so the end with the larger x is
      // taken together with its own y.
      painter.drawLine(QPointF(std::max(end.clipped_x1, end.clipped_x2),
                               end.clipped_x1 > end.clipped_x2 ? end.clipped_y1 : end.clipped_y2),
                       QPointF(view.frame_rect.right + view.tick_length, row));
    }
  }
  // The TIC has a scale of its own and is drawn after the ions, so it lies over them. The
  // component profiles reuse its slope and intercept and so stay on the same scale.
  if (set_y_mapping(view, kMappingTicRange, 0, view.trace_statistics[0][0], points, mapping)) {
    const double slope = mapping.slope;
    const double intercept = mapping.intercept;
    painter.setPen(pen_of(view, kPenTicWide, Qt::black));
    draw_trace(painter, view.frame_rect, set->traces[0]->values, set->time_axis, first, last,
               view.x_mapping, view.x_start, view.x_step, slope, intercept,
               view.trace_statistics[0][0], view.log_scale, false, radius);
    draw_pane_component_profiles(painter, view, slope, intercept, view.trace_statistics[0][0]);
  }
  if (table != nullptr) draw_ion_legend(painter, view, *table, m, view.coloured != 0);
  draw_scan_marker(painter, view);
  draw_manual_marks(painter, view);
  painter.setPen(QPen(Qt::black, 1));
  draw_text(painter, view.pane_rect.left + 1, view.pane_rect.bottom - m.height - 1, kTimeAxisTitle,
            m);
}

// The popup's labels: "Log   " while on the log scale, then the title of the library spectrum it
// shows, at the pane's top left.
void draw_popup_labels(QPainter& painter, const TextMetrics& m, const PlotView& view) {
  int offset = 1;
  if (view.log_scale != 0) {
    draw_text(painter, view.pane_rect.left + 1, view.pane_rect.top + 1, kPopupLogLabel, m);
    // The library title starts behind the "Log" label, or one pixel from the left edge without it.
    offset += m.text_width(kPopupLogLabel);
  }
  draw_spectrum_title(painter, view, m.text_width(" Off "), offset, false, view.spectrum_title, m,
                      QColor(Qt::black));
}

// The axis title with the full scale and the scan title in the scan pane, the library title in
// the library pane.
void draw_spectrum_header(QPainter& painter, const TextMetrics& m, const PlotView& view) {
  const int right_margin = m.text_width(" Off ");
  const QColor mark = pen_of(view, kPenTicWide, Qt::black).color();
  const bool printing = view.printing != 0;
  if (view.pane_kind == kPaneUpperSpectrum) {
    // draw_axis_title moves x behind the brackets, and the scan title begins there, limited on the
    // right by the margin kept for " Off ".
    int x = view.pane_rect.left + 1;
    draw_axis_title(painter, m, view, x);
    draw_pane_title(painter, x, view.pane_rect.top + 1, view.pane_rect.right - right_margin,
                    scan_pane_title(view), m, printing, mark);
  } else if (view.pane_kind == kPaneLowerSpectrum && view.component_only) {
    draw_pane_title(painter, view.pane_rect.left + 1, view.pane_rect.top + 1,
                    view.pane_rect.right - right_margin, library_pane_component_title(view), m,
                    printing, mark);
  } else if (view.pane_kind == kPaneLowerSpectrum) {
    draw_spectrum_title(painter, view, right_margin, 1, false, view.spectrum_title, m, mark);
  } else if (view.pane_kind == kPaneLibraryPopup) {
    draw_popup_labels(painter, m, view);
  }
}

void draw_spectrum(QPainter& painter, const TextMetrics& m, PlotView& view) {
  const TraceSet* set = view.traces;
  const int first = std::max(view.first_shown, 0);
  const int last = std::min(view.last_shown, set->point_count - 1);
  const int n = last - first + 1;
  const ViewRect& plot = view.plot_rect;
  // The header stands also over a pane without bars.
  const bool room = plot.right > plot.left && plot.bottom - plot.top > m.height;
  if (room) {
    draw_spectrum_header(painter, m, view);
    draw_text(painter, view.pane_rect.left + 1, view.pane_rect.bottom - m.height, "m/z:", m);
  }
  LineSegment points, mapping;
  if (n <= 0 || !room ||
      !set_y_mapping(view, kMappingBars, 1, view.trace_statistics[0][1], points, mapping))
    return;
  const double slope = mapping.slope;
  const double intercept = mapping.intercept;
  const double s = static_cast<double>(plot.right - plot.left) / n;
  const float* values = set->traces[0]->values;
  std::vector<int> tops(n);
  for (int d = 0; d < n; ++d) {
    const double v = log_transform(values[first + d], view.trace_statistics[0][1], view.log_scale);
    // Rows grow downwards, so a higher bar has a smaller top. Values of 0 or less rest on the
    // plot's bottom, which marks a slot without a bar, and values beyond the scale are cut at the
    // plot's top.
    tops[d] = values[first + d] > 0
                  ? std::clamp(static_cast<int>(v * slope + intercept), plot.top, plot.bottom)
                  : plot.bottom;
  }
  const int offset = view.display != nullptr ? view.display->mz_offset : 0;
  painter.setPen(pen_of(view, kPenBlackWide, Qt::black));
  for (int d = 0; d < n; ++d) {
    // Slots are spread evenly and rounded down: 200 slots over 500 pixels give a step of 2.5, so
    // slot 3 stands 7 pixels from the left. The axis loop below uses the same formula, which keeps
    // ticks under their bars.
    const int x = static_cast<int>(d * s) + plot.left;
    if (tops[d] < plot.bottom) painter.drawLine(x, plot.bottom - 1, x, tops[d]);
  }
  // The ion bars are located from the tops and step just computed, so this has to come before the
  // markers are drawn.
  locate_ion_bars(view, tops, s);
  draw_ion_markers(painter, view);
  painter.setPen(QPen(Qt::black, 1));
  for (const BarLabel& label :
       place_bar_labels(m, plot, view.frame_rect.top, s, first, offset, tops))
    draw_text(painter, label.x, label.bottom - m.height, label.text, m);
  const int step = mz_axis_step(mz_label_width(m, first, n, offset), s);
  const int label_row = plot.bottom + view.label_offset;
  for (int d = 0; d < n; ++d) {
    const int x = static_cast<int>(d * s) + plot.left;
    const int mz = point_mz(first, d, offset);
    // Labels stand at multiples of the step, not at every step-th slot: from m/z 35 with a step of
    // 20 they read 40, 60 and 80. The first slot gets no label even when its m/z is a multiple.
    const bool labelled = d > 0 && mz % step == 0;
    painter.drawLine(x, plot.bottom, x, labelled ? label_row : plot.bottom + m.descent);
    if (!labelled) continue;
    const std::string text = std::to_string(mz);
    draw_text(painter, x - m.text_width(text) / 2, label_row, text, m);
  }
  draw_text(painter, view.frame_rect.right, view.frame_rect.bottom + view.label_offset / 2,
            zoom_marker(view), m);
}

// While the panes of a view set are drawn, both spectrum panes are laid out against one left
// edge: the compact layout takes the display state's extra label width that the alignment set.
class SharedSpectrumAxis {
 public:
  // Each pane is first laid out with its own label width. align_spectrum_axes then stores the
  // wider margin, and the compact flag makes later layouts use it: needs of 38 and 52 pixels put
  // both plots at 52. Without the reset to 0, a pane would measure the old shared margin instead
  // of its own labels.
  SharedSpectrumAxis(PlotView& master, const TextMetrics& m)
      : upper_(master.upper_view), lower_(master.lower_view) {
    if (upper_ == nullptr || lower_ == nullptr || upper_->display == nullptr ||
        lower_->display == nullptr) {
      // Clearing both pointers turns the destructor into a no-op when there is no pair to align.
      upper_ = lower_ = nullptr;
      return;
    }
    for (PlotView* pane : {upper_, lower_}) {
      pane->compact_layout = 0;
      layout_pane_plot(*pane, m);
    }
    align_spectrum_axes(m, *upper_, *lower_);
    upper_->compact_layout = lower_->compact_layout = 1;
  }
  // The flags hold just while this object lives; afterwards a layout measures the pane's own
  // labels again.
  ~SharedSpectrumAxis() {
    if (upper_ == nullptr || lower_ == nullptr) return;
    upper_->compact_layout = lower_->compact_layout = 0;
  }
  // A copy would clear the flags when it ends, while the first object still relies on them.
  SharedSpectrumAxis(const SharedSpectrumAxis&) = delete;
  SharedSpectrumAxis& operator=(const SharedSpectrumAxis&) = delete;

 private:
  PlotView* upper_;
  PlotView* lower_;
};

}  // namespace

// Places the plot inside pane_rect from the font's measures and derives the other rectangles from
// it. The order matters: the tick length enters the right margin, and the top and bottom must
// stand before the label width is measured, since the ticks depend on the plot's height. Returns 1
// when the plot has an area, else 0.
int layout_pane_plot(PlotView& view, const TextMetrics& m) {
  const ViewRect& p = view.pane_rect;
  view.tick_length = m.average_char_width;
  view.hit_rect = {};
  ViewRect& plot = view.plot_rect;
  plot.top = view.bars
                 ? p.top + m.descent + 2 * (m.external_leading + m.height + m.internal_leading) + 1
                 : p.top + (m.external_leading + m.height) * 3 / 2 + m.descent / 2;
  view.label_baseline = p.top + m.descent / 2;
  plot.right = p.right - (m.text_width("WWW") + 2 * view.tick_length);
  plot.bottom = p.bottom - (m.external_leading + m.height + m.descent + m.internal_leading + 1);
  plot.left = p.left;
  if (view.bars && view.compact_layout && view.display != nullptr) {
    plot.left = p.left + view.display->extra_label_width;
  } else {
    plot.left = p.left + abundance_label_width(view, m);
  }
  // By the formula for plot.bottom this equals both leadings plus the descent: 1, 2 and 4 pixels
  // give labels 7 pixels below the plot.
  view.label_offset = p.bottom - plot.bottom - m.height - 1;
  view.mark_size = (m.height + m.descent + 3) / 2;
  view.legend_strip = {p.left, plot.bottom + m.descent, p.right,
                       plot.bottom + view.label_offset + 3};
  view.frame_rect = plot;
  view.frame_rect.bottom += 1;
  // This moves the left edge of both the plot and the frame, so it must follow the copy of the
  // plot into frame_rect.
  if (view.points_only != 0) popup_axis_margin(view, m);
  if (view.pane_kind == kPaneChromatogram) layout_mark_strip(view, m);
  return plot.left < plot.right && plot.top < plot.bottom ? 1 : 0;
}

int trace_marker_radius(int thickness, double pixels_per_point) {
  // Circles appear once the points stand far enough apart: a thickness of 1 needs more than 12
  // pixels per point and gives 3, a thickness of 2 needs more than 20 and gives 5.
  return pixels_per_point > 8 * thickness + 4 ? 2 * thickness + 1 : 0;
}

LineSegment draw_trace(QPainter& painter, const ViewRect& frame, const float* values,
                       const float* times, int first, int last, const LineSegment& time_mapping,
                       double x_start, double x_step, double y_slope, double y_intercept,
                       double log_offset, int log_flag, bool bars, int marker_radius) {
  LineSegment last_segment;
  if (values == nullptr || last < first) return last_segment;
  const ClipRect clip = make_clip_rect(frame);
  const bool timed = time_mapping.kind == kLineSloped && times != nullptr;
  // Starting one point early draws the line that enters from the left of the shown range; clipping
  // cuts it at the frame.
  const int start = first > 0 ? first - 1 : first;
  double px = 0, py = 0;
  for (int i = start; i <= last; ++i) {
    // A time below its predecessor ends the trace, since the line would run backwards; equal times
    // are still drawn.
    if (timed && i > start && times[i] < times[i - 1]) break;
    // Without a time mapping the points are evenly spaced, with the first shown one a step behind
    // x_start, so the extra point before it falls on x_start itself.
    const double x =
        timed ? line_value(time_mapping, times[i]) : x_start + (i - first + 1) * x_step;
    const double y = log_transform(values[i], log_offset, log_flag) * y_slope + y_intercept;
    // A line needs a previous point, so the first pass just records its position in px and py; a
    // bar stands alone and is drawn at once.
    if (bars || i > start) {
      LineSegment s = bars ? make_line(x, frame.bottom - 1, x, y, 1) : make_line(px, py, x, y, 0);
      s.clipped = clip_segment(clip, s);
      if (s.clipped)
        painter.drawLine(QLineF(s.clipped_x1, s.clipped_y1, s.clipped_x2, s.clipped_y2));
      // The last segment is kept even when it lies outside the frame, so a caller must test
      // clipped before using its clipped ends.
      last_segment = s;
    }
    if (!bars && marker_radius > 0 && x >= frame.left && x < frame.right && y >= frame.top &&
        y < frame.bottom)
      painter.drawEllipse(QPointF(x, y), marker_radius + 1, marker_radius + 1);
    px = x;
    py = y;
  }
  return last_segment;
}

// Returns 0 for an empty pane or a drawn one and -2 when the view's data is incomplete. The
// background is filled in either case, and the frame too if the plot has room, so missing data
// leaves an empty pane and not an old picture.
int draw_pane(QPainter& painter, const TextMetrics& m, PlotView& view, DataSetName name) {
  const QRect pane = qrect(view.pane_rect);
  if (pane.isEmpty()) return 0;
  painter.fillRect(pane, colour_of(view.background_colour, kPaneGrey));
  const bool complete = check_view_data(&view) == 0 && view.traces != nullptr &&
                        view.traces->traces != nullptr && view.traces->traces_in_use > 0;
  if (!layout_pane_plot(view, m)) return complete ? 0 : -2;
  draw_frame(painter, view);
  if (!complete) return -2;
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(pane.left(), pane.top(), pane.right(), pane.top());
  // Spectrum panes get their header inside draw_spectrum, where it depends on the pane's kind.
  if (!view.bars) {
    int x = view.pane_rect.left + 1;
    draw_axis_title(painter, m, view, x);
    if (view.pane_kind == kPaneChromatogram) {
      draw_mark_legend(painter, x, view.label_baseline, m, view);
      draw_data_set_name(painter, m, view, name, x);
    }
  }
  draw_abundance_axis(painter, m, view);
  if (view.bars) {
    draw_spectrum(painter, m, view);
  } else {
    draw_chromatogram(painter, m, view);
  }
  return 0;
}

int paint_view_set(QPainter& painter, PlotView& master, const PaneLayoutInput& input,
                   const QFont& font, int fitted_pixels) {
  apply_mz_window(master);
  layout_panes(master, input);
  // On screen the profile pane ends where the docked panel stands over its right end, so its
  // plot and traces stay in sight.
  if (PlotView* profile = master.profile_view;
      profile != nullptr && input.panel_docked && profile->printing == 0)
    profile->pane_rect.right = std::min(profile->pane_rect.right, profile->window_rect.left);
  // The layout above must come first, as draw_view_set takes each pane_rect as it stands.
  return draw_view_set(painter, master, input.other_data_set, font, fitted_pixels);
}

int draw_view_set(QPainter& painter, PlotView& master, PlotView* other, const QFont& font,
                  int fitted_pixels) {
  QFont fitted = font;
  const int largest = font.pixelSize() > 0 ? font.pixelSize() : kPaneFontPixels;
  // A positive fitted_pixels is used as it is, without a search. Otherwise fit_pane_font tries
  // sizes through the callback, which changes the shared font as it measures; the chosen size is
  // therefore set again below.
  const int size =
      fitted_pixels > 0 ? fitted_pixels : fit_pane_font(master, largest, [&](int pixels) {
        fitted.setPixelSize(pixels);
        return text_metrics_from(QFontMetrics(fitted), pixels);
      });
  fitted.setPixelSize(size);
  painter.setFont(fitted);
  const TextMetrics m = text_metrics_from(QFontMetrics(fitted), size);
  // The object must live through the whole loop, because draw_pane lays each pane out again and
  // would otherwise lose the shared left edge. It is built with the same metrics the panes are
  // drawn with.
  const SharedSpectrumAxis shared_axis(master, m);
  PlotView* panes[5] = {master.lower_view, master.upper_view, master.profile_view, &master, other};
  for (PlotView* pane : panes) {
    if (pane == nullptr) continue;
    // A copy, because layout_plot_area may change the view while it reads the area.
    const ViewRect area = pane->pane_rect;
    layout_plot_area(*pane, m, area);
    // Such a pane gets a filled outline in place of its drawing.
    if (pane_needs_frame(*pane, m)) {
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(colour_of(pane->frame_colour, kPaneGrey));
      painter.drawRect(qrect(area).adjusted(0, 0, -1, -1));
      painter.setBrush(Qt::NoBrush);
      continue;
    }
    // Names are shown when a second data set is present, and then for the two chromatogram panes;
    // the spectrum and profile panes stay without one.
    const DataSetName name = other == nullptr  ? DataSetName::none
                             : pane == &master ? DataSetName::active
                             : pane == other   ? DataSetName::other
                                               : DataSetName::none;
    draw_pane(painter, m, *pane, name);
  }
  return size;
}

void draw_readout_box(QPainter& painter, const ViewRect& box, const std::string& text) {
  const QRect rect = qrect(box);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  // The outline is drawn one pixel smaller because QPainter extends it by one, so it stays within
  // the box the text is aligned in.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.setPen(QColor(0, 0, 128));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text.c_str()));
}
