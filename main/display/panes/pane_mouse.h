// What the mouse does in a data window's panes: which pane a press and a release fall into, a
// click or a drag, the rubber band while dragging, the zoom of the chromatogram and profile panes,
// the clicks that pick a component, a scan, a profile scan or an ion trace.
#pragma once

#include "main/display/views/view_records.h"

class DataWindow;

constexpr int kDragThreshold = 5;  // pixels in x or in y beyond which a press and release drag

// The pane (0 profile, 1 chromatogram, 2 upper, 3 lower spectrum) under the point, or -1.
int pane_id_at_point(ViewPoint point, const PlotView& master);
// Phase 0 keeps the pane under the press; phase 1 answers it when the release falls into the
// same pane, else -1. Both clear what was kept.
int match_press_release_pane(ViewPoint point, int phase, const PlotView& master);

// Mode 1 (press) toggles the press count and starts the band at the point, mode 0 (move) takes
// the point as the band's far corner, mode 2 (end) takes the band off. The window repaints what
// the band covered.
void track_rubber_band(DataWindow* window, ViewPoint point, int mode, PlotView& master);
// The band's corners while one is shown; false when none is.
bool rubber_band_corners(ViewPoint& start, ViewPoint& corner);

// 1 when the move is to be ignored: the cursor left the window with the button up (the read-out
// goes), or another top-level window than the frame, the manual dialog or the library window is
// active.
int decide_mouse_capture(DataWindow* window, bool left_down, bool over_window, const PlotView& master);

void on_left_button_down(DataWindow* window, ViewPoint point, PlotView& master);
void on_left_button_up(DataWindow* window, ViewPoint point, PlotView& master);
// The rubber band follows a move with the left button down.
void on_mouse_move(DataWindow* window, bool left_down, bool over_window, ViewPoint point,
                   PlotView& master);
// A right press or the program ends a drag without effect.
void cancel_pane_drag(DataWindow* window, PlotView& master);

// The chromatogram and profile drag of `pane`: phase 0 press, 1 release (drag state 2 a zoom, 1 a
// click with the clicked point in the drag range's first entry), 2 one zoom level back.
void drag_trace_pane(DataWindow* window, ViewPoint point, int phase, PlotView& pane);

// A click in the profile pane selects the profile scan under it. 1 when it changed.
int select_profile_scan(DataWindow* window, ViewPoint point, PlotView& profile, PlotView& master);
// Adds or removes an ion trace by a click (slot 0: the m/z under the point) in table 0 (the
// chromatogram's) or 1 (the profile's): -1 no m/z, 0 the click selected a profile scan, 1 done,
// 2 all nine places used.
int toggle_ion_at_click(DataWindow* window, ViewPoint point, int slot, int table, PlotView& master);
// The m/z slot of a clicked legend box, -2 the chromatogram's TIC box, -1 the profile's, -3 the
// legend column without a box, 0 none.
int pick_trace_at(ViewPoint point, const PlotView& master);

// The toolbar's range scroll bar (1244) is enabled exactly while the chromatogram is zoomed.
void update_range_scrollbar(PlotView& master);
