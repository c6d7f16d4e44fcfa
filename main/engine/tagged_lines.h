// Tagged fields of result-text lines ("|TG" and a value up to the next bar) and reading such texts
// line by line with either line end.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The value after the first "|" + tag of the line, up to the next bar or the line's end; nothing
// when the tag is absent.
std::optional<std::string_view> tag_value(std::string_view line, std::string_view tag);
bool has_tag(std::string_view line, std::string_view tag);
// The value read as a C-locale number (as atof reads it); 0 when the tag is absent.
double tag_number(std::string_view line, std::string_view tag);
// The value as a whole number, truncated; a value beyond the 32-bit range gives its nearest end, a
// value that is not a number 0.
int tag_int(std::string_view line, std::string_view tag);

// The line with the value of its first "|" + tag replaced by `text`; unchanged without the tag.
std::string replace_field_value(std::string_view line, std::string_view tag, std::string_view text);

// The text with every "-" removed.
std::string strip_dashes(std::string_view text);

bool starts_with_text(std::string_view line, std::string_view prefix);

// Reads the next line without its line end (LF, or CR LF taken as one unit); false at the end of
// the file when nothing was left to read.
bool read_text_line(std::FILE* file, std::string& line);
