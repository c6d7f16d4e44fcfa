// The program-wide state of the display: the view sets by window slot and data-set slot, the
// first-use flag of each window slot, and the switches all data windows share.
#pragma once

#include <string>

#include "main/display/views/view_records.h"

// The drag of the left mouse button in a data window, one at a time for the program.
struct PaneDrag {
  int dragging = 0;     // set on every left press, cleared on release or by an end of the drag
  int press_count = 0;  // the rubber band's, 1 while it is shown
  ViewPoint start, corner;
  int press_pane = -1;       // the pane under the press
  int last_toggled_mz = -1;  // the last m/z slot a click traced or untraced
};

struct DisplayProgram {
  PlotView* view_sets[kWindowSlots][kDataSetSlots] = {};  // masters shown in the data windows
  bool slot_unused[kWindowSlots] = {};  // set at start; cleared by the first attach to the slot
  int same_time_scale = 0;              // "&Same Time Scale"
  int keep_zoom = 0;                    // the next release of the master traces keeps the zoom
  int leaving = 0;                      // the program is being left from a data window
  int to_results = 0;       // the user goes back to the results dialog: no result clean-up
  std::string work_folder;  // where the index files go; empty: the program folder's work folder
  // Called with a data window after views of it changed; empty: no data windows to repaint.
  void (*repaint)(void* data_window) = nullptr;
  PaneDrag drag;
  int seen_mark_counts[2] = {};  // signal and background marks when marks_changed last looked
  double display_threshold = 0;  // "Display Threshold": percent of the total signal
  // "Postprocess Spectra": structural classifier, CW classifier, spectral similarity, compare data
  // files.
  int postprocess[4] = {};
};

DisplayProgram& display_program();
// The state of a start: no view sets, every window slot unused, switches off.
void reset_display_program();

// Every master of the table, window by window and data set by data set.
template <typename Visit>
void for_each_view_set(Visit visit) {
  for (auto& window : display_program().view_sets)
    for (PlotView* master : window)
      if (master != nullptr) visit(*master);
}

// The master whose working context is `context`, or null.
PlotView* view_set_of_context(const AnalysisContext* context);

// Asks every data window of the table to repaint.
void repaint_data_windows();
