// The mouse cursors of manual deconvolution: the marking direction over the marking band, and the
// drawing and m/z-picking cursors of the three models, drawn in code and shared by all windows.
#pragma once

#include "main/display/views/view_records.h"

class DataWindow;
class QCursor;

constexpr int kCursorFree = 0;
constexpr int kCursorLoad = 1;
constexpr int kCursorFollowMouse = 2;
constexpr int kCursorArrow = 3;
constexpr int kManualCursorCount = 9;

// Mode 1 makes the nine cursors, 0 frees them, 3 gives the panes the arrow, 2 (a mouse move in
// manual mode, the point in the panes) gives the arrow and lets the mouse go while the pointer is
// over the Library Transfer dialog without the left button held; else it shows the marking
// direction's cursor while the point is over the marking band; while the manual deconvolution
// dialog edits a model row, the row's drawing cursor over the chromatogram's selection (a drawn
// row) or its picking cursor over the scan pane (an m/z row); the arrow elsewhere. The mode.
int drag_with_cursor(DataWindow* window, ViewPoint point, int mode, PlotView& master);

// Cursor n of the table (0-2 marking directions -1, 0, +1; 3-5 drawing model I-III; 6-8 picking
// the m/z of model I-III); null while the table is not made.
const QCursor* manual_cursor(int n);
