// The chromatogram and profile traces of a view, its time axis and x mapping, its zoom history's
// abundance ranges, and the time scale that all data windows can share.
#pragma once

#include "main/display/views/view_records.h"

// Rebuilds the traces of the chromatogram (read through the engine) or of the profile pane (from
// the scan spectra) for the ion table, with the full scale, TIC maximum and zoom entry 0; -1 when
// the view's data are incomplete.
int build_view_traces(int automatic_rescale, PlotView* view);

// x start = the first scan time; with more than one scan, x step = the mean scan interval.
void set_scan_time_scale(PlotView* view);
// Each scan's retention time from the mass index into the master's time axis; without an index,
// the times of the linear scale. The read's code.
int read_view_times(PlotView* view);

double scan_to_minutes(double x, const PlotView* view);
// The time axis' value for a point inside it (chromatogram and profile), else the linear scale's.
double point_time(const PlotView* view, int point);

// The line through two points with its kind: sloped when the x differ, vertical when they agree.
LineSegment make_line(double x1, double y1, double x2, double y2, int bars);
double line_value(const LineSegment& line, double value);
double line_inverse(const LineSegment& line, double value);
double time_to_pixel(double time, const PlotView* view);
// The x mapping of a chromatogram or profile pane: the current zoom level's time range onto the
// frame's left and right edge; other panes get none.
void set_x_mapping(PlotView* view);
// With a valid x mapping: the first and last shown point from a time range.
void set_range_from_times(PlotView* view, double time_from, double time_to);
void store_zoom_entry(PlotView* view, double time_from, double time_to);

// Entries 1-9 with a selected m/z, minus one.
int count_traced_ions(const IonTraceTable* table);

void init_zoom_base(PlotView* view);
// Mode 0 saves, mode 1 restores the abundance range across a rebuild (zoom levels 0-6, automatic
// rescale off, at least one ion traced).
void keep_abundance_range(PlotView* view, int mode);
// The current level's abundance ranges fitted to the traces of the shown range.
void save_zoom_level(PlotView* view);

// Type 0 toggles the program's same-time-scale switch, 1 aligns the time ranges of every view of
// the table with this one (or gives each its own), 2 repaints every data window, 3 (switch on)
// stores the zoom level of every other view and repaints. Chromatogram panes only.
void sync_time_scale(PlotView* view, int type);
// The source's abundance ranges of its zoom level, rescaled to the target's full scales.
void match_zoom_scales(const PlotView* source, PlotView* target);
// The first index of the view's time axis nearest the time; -1 without an axis.
int nearest_time_index(const PlotView* view, double time);
// The index of the view's time axis nearest the time column x stands for, where the view maps
// times to columns; -1 otherwise or without an axis.
int time_index_at_column(const PlotView& view, int x);
