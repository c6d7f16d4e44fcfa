// A view's result brought up to date after an analysis, new settings or a new data file: its
// component blocks, the selected component's spectra, the component list and the data loaded.
#pragma once

struct PlotView;

// Indexes the result's component blocks into the view's result count, shows component 0 with its
// best hit and reads the .ELU names again.
void load_view_results(PlotView& view);

// Reads the view's components from the .ELU file and refills the panel's RT list.
void refresh_component_list(PlotView& view);

// After the data or the settings changed: the data index is rebuilt and the result's times read;
// outside component mode a view without a result switches to target-only mode (1132), one with a
// result loads it; in component mode the component list is refilled. True in component mode.
bool reload_view_results(PlotView& view);

// Loads the data file into the view afresh: released, then opened with the frame disabled. The
// opening's answer; 0 without a data window.
int load_data_into_view_twice(PlotView& view);

// The view's contexts linked, its working context copied into the master and backup contexts.
void copy_view_context_to_master(PlotView& view);

// After a new data file: loads it (-1 when that fails) and the result's times; outside component
// mode a view without a result switches to target-only mode (1132), one with a result loads it
// (0); in component mode the component list is refilled (1).
int reload_view_after_open(PlotView& view);
