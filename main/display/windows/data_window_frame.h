// The data windows' side of the frame: opening one for the master context, tiling, keeping a
// window's state, the way back to the results, and the keys the frame hands on.
#pragma once

class DataWindow;
class QKeyEvent;
class QMdiArea;
class QWidget;
struct AnalysisContext;

// Opens a window in the first free slot for the context; the user is no longer going to the
// results. Null when none could be opened.
DataWindow* open_new_data_window(QMdiArea* area, AnalysisContext* context);

// Writes ISMAXIMIZED and, for each data set, HIDDEN_WINDOWS and (with a panel) ISUNDOCKED and
// UNDOCKED_SIZE to the INI of its working context.
void save_child_window_state(DataWindow* window);

// Sends the key to the data window activated last; nothing without one.
void send_key_to_data_window(QKeyEvent* key);

// A system key over a data window or the spectrum popup is asked of that window (4655) and
// swallowed when it answers 0.
// True when swallowed.
bool route_syskey_to_pane(QWidget* under_cursor);

// Fills the frame's hooks with the functions above and tile_data_windows.
void install_frame_data_windows();
