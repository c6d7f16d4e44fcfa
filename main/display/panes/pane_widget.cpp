// The widget that paints one data window's view set; Qt's backing store stands in for an
// off-screen bitmap, and asking for a pane's repaint is an update of its rectangle.
#include "main/display/panes/pane_widget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include "main/display/windows/data_window.h"

#include "main/display/drawing/pane_painter.h"
#include "main/display/drawing/pane_print.h"
#include "main/display/drawing/view_rect_qt.h"
#include "main/display/panes/pane_keys.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_readout.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/display/windows/panel_placement.h"
#include "main/libraries/files/library_operation.h"

PaneWidget::PaneWidget(PlotView* master, QWidget* parent) : QWidget(parent), master_(master) {
  // Qt does not erase the background of an opaque widget, so draw_panes must fill the whole
  // rectangle itself, and a paint that returns early leaves the earlier picture standing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is down, and the read-out would not
  // follow a free pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void PaneWidget::set_master(PlotView* master) {
  master_ = master;
  // An invalid size never equals the widget's, so the next paint fits the font anew for the new
  // view set.
  fitted_for_ = QSize();
  update();
}

void PaneWidget::invalidate_plot(const PlotView& view) {
  // The rectangle is left out of overlay_region_ on purpose: paintEvent then finds an area no
  // overlay asked for and draws the panes again.
  update(qrect(view.pane_rect));
}

void PaneWidget::update_overlay(const QRect& rect) {
  overlay_region_ += rect;
  update(rect);
}

void PaneWidget::draw_panes(QPainter& painter) {
  painter.fillRect(rect(), QColor(192, 192, 192));
  if (master_ == nullptr || master_->display == nullptr) return;
  const PaneLayoutInput input = panel_layout_input(*master_, size());
  QFont font = pane_fonts().pane;
  if (font.pixelSize() <= 0) font.setPixelSize(kPaneFontPixels);
  // The fitted size is handed on only while both widget size and font are those of the last
  // drawing; otherwise 0 goes in and the result is kept for the next paint.
  const bool kept = fitted_for_ == size() && fitted_font_ == font;
  fitted_pixels_ = paint_view_set(painter, *master_, input, font, kept ? fitted_pixels_ : 0);
  fitted_for_ = size();
  fitted_font_ = font;
}

void PaneWidget::paintEvent(QPaintEvent* event) {
  // While its panes print, the window draws nothing; the print repaints it afterwards.
  if (master_ != nullptr && is_print_mode(*master_)) return;
  // Nor while a library window works on its lists.
  if (library_operation_flag() != 0) return;
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  const QRegion overlay = overlay_region_;
  // The noted region counts for one paint. Left in place, it would later pass a real change of the
  // panes off as an overlay's.
  overlay_region_ = QRegion();
  // Pixels are kept for the overlays' repaints; a device that records the drawing gets it whole.
  const bool pixels =
      painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
  if (!pixels) {
    drawn_panes_ = QPixmap();
    draw_panes(painter);
  } else {
    // The kept pixmap serves when it has the widget's size in device pixels (400 x 300 at ratio 2
    // is 800 x 600) and the overlays asked for the whole event region.
    const bool overlay_only = !drawn_panes_.isNull() && drawn_panes_.size() == size() * ratio &&
                              event->region().subtracted(overlay).isEmpty();
    if (!overlay_only) {
      drawn_panes_ = QPixmap(size() * ratio);
      drawn_panes_.setDevicePixelRatio(ratio);
      QPainter panes(&drawn_panes_);
      draw_panes(panes);
    }
    painter.drawPixmap(0, 0, drawn_panes_);
  }
  if (master_ == nullptr || master_->display == nullptr) return;
  ViewPoint start, corner;
  // Band and read-out go onto the widget after the pixmap, never into it, so the next overlay
  // paint wipes them by copying the panes back.
  if (rubber_band_corners(start, corner)) draw_rubber_band(painter, master_->pens, start, corner);
  if (readout_text_.empty()) return;
  painter.setFont(QGuiApplication::font());
  draw_readout_box(painter, readout_rect_, readout_text_);
}

void PaneWidget::update_band(ViewPoint start, ViewPoint corner) {
  // drawRect puts its right and bottom lines one pixel beyond the QRect's last column and row; the
  // margin includes them.
  update_overlay(band_rect(start, corner).adjusted(-1, -1, 1, 1));
}

void PaneWidget::mousePressEvent(QMouseEvent* event) {
  if (master_ == nullptr || master_->display == nullptr || event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  on_left_button_down(static_cast<DataWindow*>(master_->data_window), {p.x(), p.y()}, *master_);
}

void PaneWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (master_ == nullptr || master_->display == nullptr || event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  on_left_button_up(static_cast<DataWindow*>(master_->data_window), {p.x(), p.y()}, *master_);
}

// A key that on_key_down does not take goes to the base class, which lets it travel on to the
// parent.
void PaneWidget::keyPressEvent(QKeyEvent* event) {
  if (master_ == nullptr || master_->display == nullptr ||
      !on_key_down(static_cast<DataWindow*>(master_->data_window), event->key(), event->modifiers(),
                   *master_))
    QWidget::keyPressEvent(event);
}

void PaneWidget::mouseMoveEvent(QMouseEvent* event) {
  if (master_ == nullptr) return;
  const QPoint p = event->position().toPoint();
  if (master_->display != nullptr)
    on_mouse_move(static_cast<DataWindow*>(master_->data_window),
                  (event->buttons() & Qt::LeftButton) != 0, rect().contains(p), {p.x(), p.y()},
                  *master_);
  // The old box is remembered before it is overwritten, since its place must be repainted too or
  // the box would leave a trail.
  const ViewRect old = readout_rect_;
  readout_text_.clear();
  // The first view that yields a text wins, and the loop stops there.
  for (PlotView* view :
       {master_->profile_view, master_->upper_view, master_->lower_view, master_}) {
    if (view == nullptr) continue;
    const PaneReadout readout =
        pane_readout(*view, {p.x(), p.y()}, (event->buttons() & Qt::LeftButton) != 0);
    if (readout.text.empty()) continue;
    readout_text_ = readout.text;
    readout_rect_ = readout.box;
    break;
  }
  update_overlay(qrect(old));
  if (!readout_text_.empty()) update_overlay(qrect(readout_rect_));
}

void PaneWidget::leaveEvent(QEvent*) {
  if (readout_text_.empty()) return;
  readout_text_.clear();
  // Clearing the text leaves readout_rect_ alone, so it still names the place to wipe.
  update_overlay(qrect(readout_rect_));
}
