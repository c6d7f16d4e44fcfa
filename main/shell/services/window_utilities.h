// Small window and text routines the dialogs share: growing, trimming counted texts,
// fitting text into a width and the date line of printed reports.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QFontMetrics;
class QWidget;

// Resizes the window by the changes, keeping its position.
void grow_window(QWidget* window, int width_change, int height_change);

// The `count` characters of `source` without their leading blanks and their trailing blanks, CRs
// and LFs; the first character left is never taken off. `count` must be below 1,044.
std::string trim_copy(std::string_view source, int count);

// The local date and time as its 24-character text ("Wed Dec 16 10:28:07 2026"), after
// "Date and Time: " when `with_label` is not 0.
std::string format_date_time(int with_label);

// Measures the width of a text in pixels.
using TextWidth = std::function<int(std::string_view text)>;

// The width of a text in the font.
TextWidth text_width(const QFontMetrics& metrics);

// The length of the first piece of `text` that fits `width`: the last break position (after a
// character of `break_after`, before one of `break_before`) when the text does not fit whole and
// that position lies beyond a third of the fitted length, else the fitted length.
int find_text_break(const TextWidth& width_of, std::string_view text, int width,
                    std::string_view break_after, std::string_view break_before);

// The text broken into lines of at most `width`, each continuation after CR LF and eight blanks.
std::string wrap_text_for_edit(const TextWidth& width_of, std::string_view text, int width);

// The partner in the first half of `table` of a text found in its second half; else the text.
std::string translate_label(std::string_view text, const char* const* table, int count);
