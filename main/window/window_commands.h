// Joins the data windows, their panes and panels, the frame and the results readers to the
// analysis window's dispatcher.
#pragma once

// Fills the pane menus' and panels' dispatcher, the frame's command hook, the data sets' result
// readers and the changed-.ELU report.
void install_window_commands();
