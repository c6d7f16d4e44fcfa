// The widget that paints one data window's view set; Qt's backing store stands in for an
// off-screen bitmap, and asking for a pane's repaint is an update of its rectangle.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <string>

#include "main/display/views/view_records.h"

class PaneWidget : public QWidget {
 public:
  explicit PaneWidget(PlotView* master, QWidget* parent = nullptr);
  void set_master(PlotView* master);
  // Repaints the pane's rectangle.
  void invalidate_plot(const PlotView& view);
  // The pane font's pixel size the last paint drew with.
  int fitted_pixels() const { return fitted_pixels_; }
  // The read-out shown now, empty when none.
  const std::string& readout_text() const { return readout_text_; }
  // Repaints the outline of the rubber band with these corners.
  void update_band(ViewPoint start, ViewPoint corner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Repaints a rectangle of the read-out or the rubber band: the panes under it are not drawn
  // again but taken from the last drawing.
  void update_overlay(const QRect& rect);
  // The panes of the view set, fitted to the widget.
  void draw_panes(QPainter& painter);

  PlotView* master_ = nullptr;
  int fitted_pixels_ = 0;
  // The fitting is kept until the widget's size or the pane font changes.
  QSize fitted_for_;
  QFont fitted_font_;
  // The read-out is drawn over the panes in each paint; no screen pixels are kept.
  std::string readout_text_;
  ViewRect readout_rect_;
  // The panes as last drawn, and what only the overlays asked to repaint since.
  QPixmap drawn_panes_;
  QRegion overlay_region_;
};
