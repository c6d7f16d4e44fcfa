// The division of a data window into its panes, toolbar and docked panel, the plot area of each
// pane inside its rectangle, and the pane font's fitting.
#pragma once

#include <functional>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

constexpr int kPaneChromatogramIndex = 0;  // index of the pane switches
constexpr int kPaneProfileIndex = 1;
constexpr int kPaneScanIndex = 2;
constexpr int kPaneLibraryIndex = 3;
constexpr int kSmallestPanePixels = 5;  // the font fitting stops at this height

// What the window around the panes gives the layout.
struct PaneLayoutInput {
  ViewRect client;          // the data window's client rectangle
  int toolbar_height = 0;   // 0 when no toolbar is shown
  int panel_width = 0;      // the docked panel's window
  int panel_min_width = 0;  // recorded when the panel was created
  int panel_min_height = 0;
  bool panel_docked = true;
  PlotView* other_data_set = nullptr;  // the other master of the window, or null
};

struct PaneLayout {
  ViewRect toolbar;
  ViewRect panel;  // beyond the client's right edge while the profile pane is hidden
};

// Sets the effective pane switches of the master's display state (1 hides a pane) from the
// defaults of the mode and the user's requests; the number of panes shown.
int count_visible_panes(PlotView& master);

// The other data set of the window shows the same panes, with the same spectrum log scales.
void share_pane_flags(const PlotView& master, PlotView& other);

// Bands from `top` for the chromatogram panes of both data sets in slot order; the band that is
// the last of `total_bands` reaches `bottom`. The next free top.
int stack_chromatogram_panes(PlotView* const masters[2], int left, int top, int right, int bottom,
                             int band_height, int& band_counter, int total_bands);

// The rectangles of the master's four panes, its toolbar and its panel.
PaneLayout layout_panes(PlotView& master, const PaneLayoutInput& input);

// Lays a pane out inside `area` for the font fitting; 1 when the area is at least two pixels
// high and the plot area is not taller than the text height.
int layout_plot_area(PlotView& pane, const TextMetrics& metrics, const ViewRect& area);

// The frame rectangle and label baseline from the plot rectangle.
void set_frame_rect(PlotView& pane, const TextMetrics& metrics);

// True when a laid-out pane has size but no plot taller than the text: it is drawn as a filled,
// framed rectangle.
bool pane_needs_frame(const PlotView& pane, const TextMetrics& metrics);

// The pane font's pixel size, from `largest` down to 5, at which every pane of the master has a
// plot taller than the text; the panes stay laid out with it.
int fit_pane_font(PlotView& master, int largest,
                  const std::function<TextMetrics(int pixel_size)>& metrics_of);
