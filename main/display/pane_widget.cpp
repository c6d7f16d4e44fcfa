// The widget that paints one data window's view set; Qt's backing store stands in for an
// off-screen bitmap, and asking for a pane's repaint is an update of its rectangle.
#include "main/display/pane_widget.h"

#include <QPainter>

#include "main/display/pane_painter.h"
#include "main/display/view_fonts.h"

PaneWidget::PaneWidget(PlotView* master, QWidget* parent) : QWidget(parent), master_(master) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaneWidget::set_master(PlotView* master) {
  master_ = master;
  update();
}

void PaneWidget::invalidate_plot(const PlotView& view) {
  const ViewRect& r = view.pane_rect;
  update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void PaneWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(192, 192, 192));
  if (master_ == nullptr || master_->display == nullptr) return;
  PaneLayoutInput input;
  input.client = {0, 0, width() - 1, height() - 1};
  input.panel_docked = master_->display->undocked == 0;
  input.panel_width = master_->profile_view != nullptr ? master_->profile_view->window_rect.right -
                                                             master_->profile_view->window_rect.left
                                                       : 0;
  QFont font = pane_fonts().pane;
  if (font.pixelSize() <= 0) font.setPixelSize(kPaneFontPixels);
  fitted_pixels_ = paint_view_set(painter, *master_, input, font);
}
