// Paths fitted into a window title, by the rule that fits them into a control
// (jobs/dialogs/fitted_path.h).
#pragma once

#include <string_view>

#include "jobs/dialogs/fitted_path.h"

class QWidget;

// The window's title becomes the caption and the path, the path fitted so that the title fits the
// window's width less five caption buttons.
void set_fitted_window_title(QWidget* window, std::string_view caption, std::string_view path);
