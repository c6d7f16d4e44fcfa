// Where a window was: its placement kept as "maximized left top right bottom" in the section
// "WindowSetting" of an INI file, from and to the window's frame geometry.
#pragma once

class QWidget;

constexpr const char* kFramePlacementName = "MAINWINDOW";  // the frame's key

// Writes the placement; nothing while the window is minimized.
void save_window_placement(QWidget* window, const char* ini_file, const char* name);

// Places and shows the window from its placement: maximized when it was, else at its rectangle in
// the normal state. A missing key, or missing numbers, take "0 30 30 531 231".
void restore_window_placement(QWidget* window, const char* ini_file, const char* name);
