// The widget that paints one data window's view set; Qt's backing store stands in for an
// off-screen bitmap, and asking for a pane's repaint is an update of its rectangle.
#pragma once

#include <QWidget>

#include "main/display/view_records.h"

class PaneWidget : public QWidget {
 public:
  explicit PaneWidget(PlotView* master, QWidget* parent = nullptr);
  void set_master(PlotView* master);
  // Repaints the pane's rectangle.
  void invalidate_plot(const PlotView& view);
  // The pane font's pixel size the last paint fitted.
  int fitted_pixels() const { return fitted_pixels_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotView* master_ = nullptr;
  int fitted_pixels_ = 0;
};
