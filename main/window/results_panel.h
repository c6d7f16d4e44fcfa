// The results panel's lists over the result lists of the view's .FIN file: the compounds, their
// hits, the hidden match list and the Component and Match boxes, kept in step with the view's
// compound and hit.
#pragma once

class QWidget;
struct PlotView;

// Loads the compounds of the view's result into the panel's lists; nothing is selected.
void load_results_panel(QWidget* panel, PlotView& view);

// The selection of list 1089 or 1104 becomes the view's compound and hit; the other lists follow
// and the boxes show the texts. With `spectra` the compound's spectra are read with that hit.
void follow_results_panel(QWidget* panel, PlotView& view, int list, bool spectra);

// Opens or closes the hit lines under the compound selected in the hit list.
void toggle_results_panel_hits(QWidget* panel);

// SHOWBEST becomes 1 (compounds only) or 0 in the program's and the view's settings and the INI,
// and the hit list is refilled.
void show_best_in_results_panel(QWidget* panel, PlotView& view, bool best_only);

// The result block of the compound on line `line` of the compound list: targets not found take a
// block but no line.
int result_block_of_line(const PlotView& view, int line);
