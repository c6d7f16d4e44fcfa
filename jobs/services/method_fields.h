// Values taken from the lines of an instrument-method text: text after a label, temperatures, the
// run date and the column dimensions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brenix {

// The text with white space removed at both ends, every micro sign (0xB5) turned into "u", and cut
// to `size` characters.
std::string clean_value(std::string_view text, std::size_t size);

// When `label` occurs in `line`, `field` becomes the clean value of the text after its first
// occurrence and the answer is true; otherwise `field` keeps its value.
bool take_after(std::string_view line, std::string_view label, std::size_t size,
                std::string& field);

// take_after for the first ":" that follows the first occurrence of `label`.
bool take_after_label_colon(std::string_view line, std::string_view label, std::size_t size,
                            std::string& field);

// Whether the line begins with `prefix`, with case.
bool begins_with(std::string_view line, std::string_view prefix);

// The value without its degree sign: the first blank followed by 0xB0 after the first character
// is removed with the sign, so "250 \xB0C" gives "250C".
std::string without_degree_sign(std::string_view value);

// A run date as the method text gives it: "Mon Jan 09 11:51:37 2017".
struct RunDate {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 Sunday to 7 Saturday
  int day = 0;
  int month = 0;  // 1 to 12
  int year = 0;
};

// Parses weekday, month, day, time and year; a day outside 1-31, an hour outside 0-23 and a minute
// or second outside 0-60 become 0, a year outside 1980-2099 becomes 2017, an unknown month 1 and an
// unknown weekday 2.
RunDate parse_run_date(std::string_view text);

// The three parts of a column's dimensions ("30 m x 250 um x 0.25 um").
struct ColumnDimensions {
  std::string length;
  std::string diameter;
  std::string film;
};

// The dimensions text after its first colon, or without a colon after a leading "Dimensions", cut
// at the first two " x "; all three parts empty when the text holds fewer than two.
ColumnDimensions split_dimensions(std::string_view text);

}  // namespace brenix
