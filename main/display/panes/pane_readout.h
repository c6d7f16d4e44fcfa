// What the panes and the spectrum popup draw over their plots while the mouse moves: the read-out
// of the value under the pointer and the rubber band of a zoom drag.
#pragma once

#include <QRect>
#include <string>

#include "main/display/views/view_records.h"

class QPainter;
struct ViewPens;

struct PaneReadout {
  std::string text;  // empty when the pane shows no read-out at the point
  ViewRect box;      // where the box stands
};

// The read-out of `view` at `point`: its text in the read-out font and its box beside the cursor
// (or on top); an empty text when the pane shows none there.
PaneReadout pane_readout(const PlotView& view, ViewPoint point, bool left_button);

// The rectangle between two corners of a drag.
QRect band_rect(ViewPoint a, ViewPoint b);
// The rubber band between two corners in the pens' band pen (a grey line without them).
void draw_rubber_band(QPainter& painter, const ViewPens* pens, ViewPoint a, ViewPoint b);
