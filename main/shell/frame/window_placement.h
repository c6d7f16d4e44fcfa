// Where a window was: its placement kept as "maximized left top right bottom" in the section
// "WindowSetting" of an INI file, from and to the window's frame geometry.
#pragma once

class QWidget;

constexpr const char* kFramePlacementName = "MAINWINDOW";  // the frame's key

// Writes the placement; nothing while the window is minimized.
void save_window_placement(QWidget* window, const char* ini_file, const char* name);

// Places and shows the window from its placement: maximized when it was, else at its rectangle in
// the normal state. Missing numbers take those of "0 30 30 531 231"; without the key the window is
// shown normally as it is.
void restore_window_placement(QWidget* window, const char* ini_file, const char* name);
