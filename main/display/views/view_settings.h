// The display keys of a data set in section "VIEW_DA-ZIDO PARMS", the hand-over of the zoomed scan
// range to a re-analysis, and two operations on the ion tables.
#pragma once

#include "main/display/views/view_records.h"

constexpr const char* kViewSection = "VIEW_DA-ZIDO PARMS";

// Mode 0 resets the m/z window to the full slot range, then reads the keys from the INI of the
// view's working context into the display state and the four panes and checks them; mode 1 writes
// them (all but KEEPNOGCMS) as read or changed since. 0, or -1 without a view, display state or
// context.
int view_settings(int mode, PlotView* view);

// Mode 1 at a zoom level above 0: the working context analyses the level's scan range; mode 0:
// the whole range of zoom entry 0, switched off.
void set_analysis_range_from_selection(int mode, PlotView* view);

// Mode 1: every m/z of the view's ion table that the profile pane's table holds at another
// position is swapped there. The number of swaps.
int align_ion_order(int mode, PlotView* view, const PlotView* profile);

// The selected m/z of entries 1-9 become absolute (m/z + the display's m/z offset, compacted into
// the trace m/z and kept as the entry's own), and the m/z offset 0.
void rebase_ion_table(PlotView* view);
