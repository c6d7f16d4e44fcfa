// Paths fitted into a control: the characters after the first separator give way to three dots
// and then, one by one, to the rest of the path until the text fits.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

// The text shortened to `width` as `width_of` measures it: only a text with more than three
// characters after its first separator ("\" or "/") from `path_start` on is shortened, and at
// least one character stays behind the dots.
std::string fit_path_text(const std::function<int(std::string_view)>& width_of,
                          std::string_view text, int width, std::size_t path_start = 0);

// The control of `dialog` that carries `ctrl_id` shows `path` fitted to its contents width in its
// font; `path` becomes what it shows. 0 when the dialog has no such control, else 1.
int FitPathToCtrl(QWidget* dialog, int ctrl_id, std::string& path);
