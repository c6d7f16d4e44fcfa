// Tagged fields of result-text lines ("|TG" and a value up to the next bar) and reading such texts
// line by line with either line end.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The value behind the first occurrence of `tag` (the whole tag with its leading character, found
// anywhere in the line) up to the next occurrence of the tag's first character or the line's end:
// the next bar for "|SC", the next blank for " K=". A short tag also matches the beginning of a
// longer one. Nothing when the tag is absent.
std::optional<std::string_view> tagged_field_view(std::string_view line, std::string_view tag);

// The value after the first "|" + tag of the line, up to the next bar or the line's end; nothing
// when the tag is absent.
std::optional<std::string_view> tag_value(std::string_view line, std::string_view tag);

// Removes trailing blanks, CRs and LFs, then leading blanks; tabs and everything else stay.
void trim_line(std::string& text);

// `out` gets the tagged field's value (tagged_field_view) cut at its first LF, at most
// `capacity` - 1 characters, trimmed with trim_line; it is emptied when the tag is absent. True
// when the tag occurs, also with an empty value.
bool get_tagged_field(std::string_view line, std::string& out, std::string_view tag,
                      std::size_t capacity);

// Takes the tagged field out of `text`: `out` gets its value, trimmed; the tag and the value are
// removed, the rest of the text moving up to where the tag began. False, with `text` unchanged
// and `out` empty, when the tag is absent.
bool take_tagged_field(std::string& text, std::string& out, std::string_view tag);

// The text up to its first "|", CR or LF, without trailing blanks and leading blanks.
std::string_view cut_field_value(std::string_view text);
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
