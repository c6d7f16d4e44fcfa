// The header texts of a pane: the abundance axis title with its full-scale brackets, and the data
// file's name when the window holds two data sets.
#include "main/display/drawing/pane_header.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "jobs/services/result_names.h"
#include "main/display/drawing/axis_labels.h"
#include "main/display/views/view_pens.h"
#include "main/engine/context/analysis_context.h"

namespace {

constexpr double kPercentBase = 100.0;  // abundances in percent of the full scale
constexpr int kNameBufferLength = 260;  // what BuildFileName writes at most
const QColor kActiveSetColour(0, 0, 128);
const QColor kOtherSetColour(128, 128, 128);
const QColor kPaneGrey(192, 192, 192);  // the panes' background when the view sets none
constexpr int kLeastGreyContrast = 80;  // of 255: a text colour closer to its background is lost

// The TIC bracket keeps the TIC colour where it can be read on the pane's background; a colour
// about as light as the background (the white TIC of the screen scheme on its grey) takes the
// black of the text around it.
QColor tic_bracket_colour(const PlotView& view) {
  const QColor tic = view_colour(view, kColorTic, Qt::black);
  const QColor background =
      view.background_colour != 0 ? to_qcolor(view.background_colour) : kPaneGrey;
  return std::abs(qGray(tic.rgb()) - qGray(background.rgb())) < kLeastGreyContrast
             ? QColor(Qt::black)
             : tic;
}

const ZoomEntry& current_level(const PlotView& view) {
  return view.zoom[std::clamp(view.zoom_level, 0, kTopZoomLevel)];
}

void draw_at(QPainter& painter, const TextMetrics& m, const PlotView& view, int& x,
             const std::string& text, const QColor& colour) {
  painter.setPen(colour);
  painter.drawText(x, view.label_baseline + m.ascent, QString::fromLatin1(text.c_str()));
  x += m.text_width(text);
}

}  // namespace

std::string abundance_axis_title(const PlotView& view) {
  return view.log_scale ? "Log abundance " : "Abundance ";
}

std::string ion_scale_bracket(const PlotView& view) {
  if (view.ion_table == nullptr || view.ion_table->traced_count <= 0) return {};
  const ZoomEntry& level = current_level(view);
  double percent = level.full_scale * kPercentBase;
  if (level.tic_full_scale != 0) percent /= level.tic_full_scale;
  return format_bracket_value(0, percent, 1);
}

std::string tic_scale_bracket(const PlotView& view) {
  return format_bracket_value(0, current_level(view).tic_full_scale / kPercentBase, 0);
}

void draw_axis_title(QPainter& painter, const TextMetrics& m, const PlotView& view, int& x) {
  draw_at(painter, m, view, x, abundance_axis_title(view), Qt::black);
  if (view.bars) {
    draw_at(painter, m, view, x, format_bracket_value(0, view.full_scale, 0), Qt::black);
    return;
  }
  draw_at(painter, m, view, x, ion_scale_bracket(view), Qt::black);
  draw_at(painter, m, view, x, tic_scale_bracket(view), tic_bracket_colour(view));
  painter.setPen(Qt::black);
}

std::string data_set_name_text(const PlotView& view) {
  if (view.context == nullptr) return {};
  char name[kNameBufferLength] = {};
  BuildFileName(view.context->data_path, name);
  return std::string("      ") + name;
}

void draw_data_set_name(QPainter& painter, const TextMetrics& m, const PlotView& view,
                        DataSetName which, int& x) {
  if (which == DataSetName::none) return;
  draw_at(painter, m, view, x, data_set_name_text(view),
          which == DataSetName::active ? kActiveSetColour : kOtherSetColour);
  painter.setPen(Qt::black);
}
