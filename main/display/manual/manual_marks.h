// Manual deconvolution by scan marks: the marking band under the chromatogram, the marks set by
// click, drag and key, and the manual component built from the marked scans.
#pragma once

#include "main/display/views/view_records.h"

class QPainter;

constexpr const char* kManualProgressCaption = "Computation of the manual component..";
constexpr int kManualQuietMarks = 20;  // more marked scans than this show the progress window
constexpr int kCommandSum = 1142;      // the toolbar's "Sum"
// The library pane's spectrum slots of the manual component.
constexpr int kManualSlot = 0;        // fixed slot of the manual component
constexpr int kCleanedCopySlot = 3;   // fixed slot of its copy
constexpr int kSearchSlot = 4;        // fixed slot of the spectrum a search is given
constexpr int kSavedCertainSlot = 5;  // fixed slots of the saved parts of the component
constexpr int kSavedUncertainSlot = 6;
constexpr int kShownSlot = 0;  // source slots: the shown component, its certain and uncertain part
constexpr int kCertainSlot = 1;
constexpr int kUncertainSlot = 2;

// The marking band (the frame's width, from the band height above the frame's bottom down to the
// pane's bottom; height pane bottom - plot top while Manual-On is pressed, else 0), the bar strip
// (3 rows under the frame) and an empty selection. With the manual deconvolution dialog's valid
// scan range the marks become exactly that range as signal, and the selection spans it.
void reset_manual_marks(PlotView& view);

// The chromatogram's mark bars in the bar strip: signal scans with the signal pen and the green
// brush, background scans with the background pen and the red brush, one bar a scan of the shown
// range; the selection's left and right follow the signal bars. Outside manual mode or without
// marks the band is zeroed.
void draw_manual_marks(QPainter& painter, PlotView& view);

// Phase 0 (press): inside the band the click flag is set and the band's bottom row - 1 answered.
// Phase 1 (release): with the flag set, scan `scan` takes the marking direction, and a change of
// the mark counts posts "Sum" to the toolbar; -1. Otherwise y.
int manual_mark_click(int x, int y, int phase, int scan, PlotView& view);
// Phase 0 and 1 note whether the press and the release lay in the band; phase 3 with both in it
// and 0 <= first <= last < scan count marks every scan first..last and asks for "Sum" as a click
// does. 1 when a finish was handled, else 0.
int manual_mark_drag(int phase, int x, int y, int first, int last, PlotView& view);
// One scan takes the direction (keys); no "Sum". -1; 0 outside manual mode.
int set_scan_mark(int direction, int scan, PlotView& view);

// The signal and background counts; the number of marked scans.
int count_marks(int& signal, int& background, const PlotView& view);
// 1 when the signal or background count changed since the last call.
int marks_changed(const PlotView& view);

// Both sums zeroed: 0, or 1 without sum arrays.
int clear_manual_sums(PlotView& view);
// Adds the spectrum of a marked scan to the mean of its kind. 0.
int accumulate_scan(int scan, const MzSpectrum& spectrum, PlotView& view);
// Every mark and both sums cleared, then the manual component computed again. Its result.
int clear_manual_selection(PlotView& view);

// The manual component: the mean of the signal scans minus the mean of the background scans
// (nothing below 0) into the library pane's manual slot, the mean background into the scan pane's
// picked-scan slot while the background is shown, the manual time that of the middle signal scan.
// The marked scans are read through one open of the data file; above 20 of them a progress window
// with Cancel runs; Cancel leaves both sums, and so the component, empty. 0, 1 after Cancel, or -1
// without sum arrays.
int compute_manual_component(PlotView& view);

// Puts the manual component into the spectrum panes with the m/z offset: the shown component is
// its copy, which with its certain and uncertain parts is scaled to a largest abundance of 1 (the
// largest fields keep the component's scale). Unless keep_sources, the whole component becomes
// the certain part, the copies a search and the saved parts take, and no m/z stays marked
// uncertain. The m/z window and both panes' abundance ranges are fitted to it.
void show_manual_spectra(int mz_offset, PlotView& view, int keep_sources);
// The certain and uncertain parts of the shown component saved, as the shown spectrum is built
// again from them.
void save_component_parts(PlotView& view);
