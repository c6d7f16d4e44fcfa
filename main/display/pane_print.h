// Printing a data set's panes: the printing flag of its four panes, and the component sheet drawn
// on a printer page by the panes' own drawing code with the print colours.
#pragma once

#include "main/display/view_records.h"

class QPaintDevice;

// Sets or clears the printing flag of the master and its three sub-views.
void set_print_mode(int flag, PlotView& master);
// 1 when any pane of the master's view set is printing.
int is_print_mode(const PlotView& master);

// The print font's pixel height for a page of `width` x `height` device pixels: 8 up to 640
// pixels on the longer side, growing by 17 for every 1180 pixels beyond.
int print_font_height(int width, int height);

// Draws the master's panes on one page (a printer, or an image) with the print font: the panes are
// printing, their pens take the print scheme and line thickness 3, the plots use the full width
// and, outside manual mode with the target switch on, the current component's label box stands at
// the right of the profile pane. Afterwards the screen scheme, the line thickness and the screen
// layout are back and the data window repaints. 1 when the page was drawn, 0 when painting did not
// start.
int print_component_sheet(QPaintDevice& page, PlotView& master);
