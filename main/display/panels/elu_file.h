// The view's .ELU file: its path beside the result file, the watch on its modification time and
// the name list of its components.
#pragma once

#include "main/display/views/view_records.h"

constexpr int kStoredComponents = 8000;  // components of a .ELU file a view keeps

// Where a changed .ELU file is reported: the view's data window and the command to send it.
struct ResultDisplayHooks {
  void (*window_command)(void* data_window, int command) = nullptr;
};
ResultDisplayHooks& result_display_hooks();

constexpr int kCommandReloadComponents = 158;  // sent to a data window whose .ELU file changed

// The result (.FIN) path of the view's context with ".ELU" for its last four characters, kept in
// the display state. 1, or -1 without context or display state or for a path of up to three
// characters.
int make_elu_path(PlotView& view);

// With `compare` 0 remembers the modification time of the view's .ELU file; with 1 a changed time
// clears the view's component-loaded mark, sends kCommandReloadComponents to its data window and
// answers -1. 0 unchanged, -1 without a view or changed, -2 without display state,
// kEluStatusFailed when the file cannot be examined.
constexpr int kEluStatusFailed = -3;
int check_elu_file_changed(int compare, PlotView* view);

// Builds the .ELU path, remembers the file's time and counts its "NAME: |SC" lines into the
// view's named count, keeping the "|RT" of the first kStoredComponents in its named times. 1 when
// a name line was found, -1 otherwise.
int read_component_names(PlotView& view);
