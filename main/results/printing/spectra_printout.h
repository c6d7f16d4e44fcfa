// The spectra printout of a data window: the page of the current component, or one page for every
// identified target of the result, with the panes chosen in the spectra print flags.
#pragma once

#include "main/display/views/view_records.h"

class QPainter;
class QPrinter;
class QWidget;

// Prints the view's pages over `owner` (disabled while it prints): 1 when the job ran to its
// end, 0 when it did not start (no printer, the document could not begin, or another job prints).
int print_results(QWidget* owner, PlotView& view);

// Draws the pages on the active painter: PRINT_ALL_TARGETS set gives the target pages, else the
// current component's page. The view's panes print meanwhile and are back on the screen after.
void print_view_pages(QPainter& painter, QPrinter& printer, PlotView& view);

// A first page with the chromatogram alone when chosen, then a page for every (compound, hit) of
// the result's target list (PRINT_ALL_TARGETSBESTHITS: best hits only) without the profile; the
// view shows the compound and hit of before at the end. 0.
int print_all_target_pages(QPainter& painter, QPrinter& printer, PlotView& view);

// Makes the compound's hit the view's, read at the compound's stored block position.
void load_target_for_print(PlotView& view, int compound, int hit);
