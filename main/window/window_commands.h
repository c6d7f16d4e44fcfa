// Joins the data windows, their panes and panels, the frame and the results readers to the
// analysis window's dispatcher.
#pragma once

// Fills the pane menus' and panels' dispatcher, the frame's command hook, the data sets' result
// readers, the changed-.ELU report and the settings page's view of a calibration file.
void install_window_commands();
