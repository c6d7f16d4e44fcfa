// The value under the mouse pointer: m/z, abundance, scan and time from pixel positions, the
// read-out's text and the place of its box inside the pane.
#pragma once

#include <string>

#include "main/display/views/view_records.h"

// The m/z under column x of a spectrum pane (slot plus the m/z offset, at most 1999); -1 when
// the pane shows none.
int mz_at_position(int x, const PlotView& view);

// The abundance under row y; 0 when the plot has no height.
double position_to_abundance(const PlotView& view, int y);

// " %d m/z " without a positive abundance or off top; on top the abundance follows, counts in
// the scan pane, percent of 1000 in the others.
std::string spectrum_readout_text(int kind, int mz, double abundance, bool on_top);

// " %d scan " (counted from 1), on top with its time and abundance; " " when nothing is hit.
std::string chromatogram_readout_text(int scan, double time, double abundance, bool on_top,
                                      bool hit);

// The box of `width` x `height` beside the cursor: 12 pixels right of and below it, kept inside
// the pane and left of the frame's right edge; with the left button held its bottom is the
// pane's; on top it stands at the pane's top, right-aligned inside the frame.
ViewRect readout_box(const ViewRect& pane, const ViewRect& frame, ViewPoint cursor, int width,
                     int height, bool on_top, bool left_button);
