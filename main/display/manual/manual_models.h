// The manual deconvolution dialog's models and scan range: which rows are usable, the request
// they fill, the component slots that show the drawn and computed profiles, and the results.
#pragma once

#include <string>

#include "main/display/views/view_records.h"

constexpr int kManualDialogSlots = 11;  // component slots the dialog uses
constexpr int kDrawnSlotFirst = 5;      // slots 5-9 show the drawn profiles of rows 0-4
constexpr int kManualLowestScans = 2;   // a range holds 2 to kManualRangeScans scans

// The range of the dialog's state is inside the data and holds 2 to 108 scans: 1, else 0.
int scan_range_valid(const PlotView& view);
// A valid range copied into the request: 1, else 0.
int store_scan_range(PlotView& view);

// Row r (0-2) has a drawn profile with at least one point.
bool row_has_drawing(const PlotView& view, int row);
// An m/z row with an m/z above 0, or a drawn row with a drawing.
bool row_usable(const PlotView& view, int row);
// When exactly one row is usable it becomes the main row.
void pick_single_main_model(PlotView& view);
// The range and the models into the request, the main row first, then the used rows: the number
// of models, 0 when the main row is not usable.
int fill_manual_request(PlotView& view);
// The model list's line of row 0-3: row 3 "Inactive", rows 0-2 a prefix ("+ " main, "- " used)
// and the m/z, "Draw" or "*" after a tab.
std::string model_list_line(const PlotView& view, int row);

// Slots 0-10 made afresh for the dialog's range: highest component 10, times 0-10, all hidden but
// slot 0; slots 5-9 take the drawn profiles of rows 0-4 and are shown for the drawn rows.
void prepare_dialog_slots(PlotView& view);
// Slot `slot` rebuilt for the range: slot 0 with the computed profile of model `row`, slots 5-9
// with the drawn profile of row slot - 5.
void fill_range_slot(PlotView& view, int slot, int row);
// Shows slot 5 + row while the row is a drawn row, hides it otherwise.
void show_drawn_slot(PlotView& view, int row);
// Frees every component slot; the data set's components are read again when next needed.
void release_dialog_slots(PlotView& view);

// Stores `value` at the scan of the row's drawn profile when the scan lies in the range, sets the
// row's use flag and rebuilds its slot. 1 when stored.
int set_drawn_point(PlotView& view, int scan, double value, int row);
// The row's 108 drawn values zeroed and its slot rebuilt.
void clear_drawn_row(PlotView& view, int row);
// The row values, result spectra, marks and computed profiles of the five rows zeroed.
void clear_request_results(PlotView& view);

// The abundance of the TIC scale of the current zoom level at pane row y, never below 0.
double pixel_to_profile_value(const PlotView& view, int y);

// After a calculation: the scan where the main model's computed profile peaks is read into the
// scan pane and its time becomes the manual time, as the middle marked scan does for the marks'
// sum; without a profile the scan pane shows the range's centre scan and the manual time is 0.
void show_result_apex_scan(PlotView& view);

// The ions of the main model's computed profile: its sum over the range.
double manual_ions_count(const PlotView& view);
