// Opening data files into data windows: Open, Add, New Window and the newly analysed file.
#pragma once

#include <cstdint>

struct PlotView;

constexpr int kOpenNewWindow = -1;  // "New Window...": a new window when a slot is free
constexpr int kOpenReplace = 0;     // Open: the view's data file replaced (or a new window)
constexpr int kOpenAdd = 1;         // "Active Window..." and Add: a further data set
constexpr int kOpenAnalysed = 3;    // the master context's newly analysed file in a new window

// Opens a data file by the mode, the user choosing it (or the pending recent file). Negative when
// no window or data set could take it or its data failed to load; 0 otherwise, also when the
// user chose nothing.
int open_data_in_window(std::intptr_t parameter, PlotView* view, int mode);
