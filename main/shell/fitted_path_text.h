// Paths fitted into a control or a window title: the characters after the first separator give
// way to three dots and then, one by one, to the rest of the path until the text fits.
#pragma once

#include <string>
#include <string_view>

#include "main/shell/window_utilities.h"

class QWidget;

// The text shortened to `width`: only a text with more than three characters after its first
// separator ("\" or "/") from `path_start` on is shortened, and at least one character stays
// behind the dots.
std::string fit_path_text(const TextWidth& width_of, std::string_view text, int width,
                          std::size_t path_start = 0);

// The control's text becomes the path fitted to the control's width (`text` is changed to what it
// shows); 0 when the dialog has no such control, else 1.
int set_fitted_path_text(QWidget* dialog, int control, std::string& text);

// The window's title becomes the caption and the path, the path fitted so that the title fits the
// window's width less five caption buttons.
void set_fitted_window_title(QWidget* window, std::string_view caption, std::string_view path);
