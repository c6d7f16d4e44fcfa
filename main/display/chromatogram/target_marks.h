// The chromatogram's mark strip: target and component marks above the plot, the component range
// bar, the mark legend, which mark a click hits and the marker of the shown scan.
#pragma once

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

class QPainter;

constexpr int kMostNamedComponents = 8000;
constexpr int kMostTargets = 8000;

// Each target's time becomes the time of the named component nearest to it, the earlier in the
// list on equal distance; only for a chromatogram outside target-only mode.
void snap_targets(PlotView& view);

// The strip's height (internal + external leading + 2, at least 4), top and bottom (the plot top).
void layout_mark_strip(PlotView& view, const TextMetrics& metrics);

enum MarkKind { kMarkNone = 0, kMarkComponent = 1, kMarkTarget = 2 };

struct MarkHit {
  int index = -1;  // into the named times (component marks), the target times or, in target-only
                   // mode, the components
  MarkKind kind = kMarkNone;
};

// The mark under `point`: component marks are tried first and target marks after them, so a
// target wins when both are hit. In target-only mode a hit component becomes the view's selected
// component. With a class filter the target marks are those of the components of the filtered
// class (the index is the component's); a hit sets the class-filter mode, 1 for a target mark and
// 0 for a component mark, and a change of mode shows every component again and reloads the
// retention-time list. None outside a chromatogram and in manual mode.
MarkHit mark_hit(ViewPoint point, PlotView& view);

// The x span of the component range bar of the view's current component, false when there is
// none or it is 8 pixels wide or less.
bool component_range_span(const PlotView& view, int& left, int& right);

// The target and component marks of the chromatogram with the range bar of the current
// component. With a class filter the target marks stand at the components of the filtered class,
// and the current component is selected as a target in class-filter mode 1 (when it is of that
// class) or as a component in mode 0.
void draw_mark_strip(QPainter& painter, const PlotView& view);

// " %d targets (  ), %d components (  )" at (x, top) with a sample mark in each pair of
// parentheses (only the targets in target-only mode); x moves right by the text's width.
void draw_mark_legend(QPainter& painter, int& x, int top, const TextMetrics& metrics,
                      const PlotView& view);

// The chromatogram marks the scan the spectrum panes show in the legend strip under the plot: in
// the frame pen in manual mode, the selection pen in scan mode, else the target marks' pen. The
// profile pane marks the component's apex slot in the frame pen and, outside scan mode, its
// marked slot in the selection pen.
void draw_scan_marker(QPainter& painter, const PlotView& view);

// The number of named retention times, consecutive equal times counted once.
int distinct_named_times(const PlotView& view);
