// The keys of a data window: the toolbar's I, R and S, the pane menu on Insert, the manual marks
// and their sum, stepping the picked scan or the profile scan, and stepping through components.
#pragma once

#include <Qt>

#include "main/display/views/view_records.h"

class DataWindow;

constexpr const char* kManualStoppedText = "Computation has been stopped by user";

// Runs the first action that applies to the key; true when the window consumed it.
bool on_key_down(DataWindow* window, int key, Qt::KeyboardModifiers modifiers, PlotView& master);

// In scan mode Left and Right move the picked scan by one inside the run; true for both keys.
bool step_picked_scan(DataWindow* window, int key, PlotView& master);
// Outside scan mode Left and Right move the current profile scan (0-100); true for both keys.
bool step_profile_scan(DataWindow* window, int key, PlotView& master);
// The panel's model list (1097) moves by `step`, or at its end the RT list (1089).
void step_list_selection(PlotView& master, int step);
// The manual component from the marked scans, with the window disabled meanwhile; the warning
// after Cancel.
void sum_manual_selection(PlotView& master);
