// Taking values out of the lines of an instrument-method text.
#include "jobs/services/method_fields.h"

#include <array>
#include <cstdio>

#include "platform/ascii_text.h"

namespace brenix {
namespace {

// Turns single lines of a method text into clean values, a run date or column dimensions. The two
// take_after functions look for a label and hand the text behind it to clean_value; they report a
// missing label and leave the field alone, so one field can be tried against many lines. The date
// and dimension parsers have no failure result and answer with defaults or empty parts instead.
// Nothing is kept between calls, and the micro and degree signs are matched as single bytes.
constexpr char kMicroSign = '\xB5';
constexpr std::string_view kDegreeAfterBlank = " \xB0";
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kDimensionsLabel = "Dimensions";
constexpr std::string_view kDimensionSeparator = " x ";

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 7> kWeekdays = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};

std::string_view trim_white_space(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// The position of `name` in the table, from 1; 0 when it is not there.
template <std::size_t N>
int position_in(const std::array<std::string_view, N>& table, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (platform::iequals(table[i], name)) return static_cast<int>(i) + 1;
  // An empty name, left when the date text ran out early, also ends here, as neither table has an
  // empty entry.
  return 0;
}

int within(int value, int low, int high, int otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

}  // namespace

std::string clean_value(std::string_view text, std::size_t size) {
  std::string value(trim_white_space(text));
  for (char& c : value)
    if (c == kMicroSign) c = 'u';
  // The cut follows the trimming, so leading white space uses up none of the size, but a value cut
  // just behind a blank keeps that blank.
  if (value.size() > size) value.resize(size);
  return value;
}

bool take_after(std::string_view line, std::string_view label, std::size_t size,
                std::string& field) {
  const std::size_t found = line.find(label);
  if (found == std::string_view::npos) return false;
  // A label at the very end of the line gives an empty value and still counts as found.
  field = clean_value(line.substr(found + label.size()), size);
  return true;
}

bool take_after_label_colon(std::string_view line, std::string_view label, std::size_t size,
                            std::string& field) {
  const std::size_t found = line.find(label);
  if (found == std::string_view::npos) return false;
  // Searching from behind the label skips a colon inside it. Later colons stay in the value: "Time
  // : 11:51" with the label "Time" gives "11:51".
  const std::size_t colon = line.find(':', found + label.size());
  if (colon == std::string_view::npos) return false;
  field = clean_value(line.substr(colon + 1), size);
  return true;
}

bool begins_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

std::string without_degree_sign(std::string_view value) {
  std::string text(value);
  const std::size_t found = text.find(kDegreeAfterBlank, 1);
  if (found != std::string::npos) text.erase(found, kDegreeAfterBlank.size());
  return text;
}

RunDate parse_run_date(std::string_view text) {
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string line(text);
  char weekday[4] = {};
  char month[4] = {};
  RunDate date;
  // Conversion stops at the first part that does not match, and the parts behind it keep their
  // initial values: "Mon Jan" alone ends as day 0, 00:00:00 and year 2017. The width 3 leaves room
  // for the terminator in the 4-byte arrays.
  std::sscanf(line.c_str(), "%3s %3s %d %2d:%2d:%2d %4d", weekday, month, &date.day, &date.hour,
              &date.minute, &date.second, &date.year);
  date.day = within(date.day, 1, 31, 0);
  date.hour = within(date.hour, 0, 23, 0);
  date.minute = within(date.minute, 0, 60, 0);
  date.second = within(date.second, 0, 60, 0);
  date.year = within(date.year, 1980, 2099, 2017);
  const int month_number = position_in(kMonths, month);
  date.month = month_number == 0 ? 1 : month_number;
  const int weekday_number = position_in(kWeekdays, weekday);
  date.weekday = weekday_number == 0 ? 2 : weekday_number;
  return date;
}

ColumnDimensions split_dimensions(std::string_view text) {
  std::string_view rest = text;
  const std::size_t colon = rest.find(':');
  if (colon != std::string_view::npos) {
    rest.remove_prefix(colon + 1);
  } else if (begins_with(rest, kDimensionsLabel)) {
    rest.remove_prefix(kDimensionsLabel.size());
  }
  const std::size_t first = rest.find(kDimensionSeparator);
  if (first == std::string_view::npos) return {};
  const std::size_t second = rest.find(kDimensionSeparator, first + kDimensionSeparator.size());
  if (second == std::string_view::npos) return {};
  // For "30 m x 250 um x 0.25 um" first is 4, diameter_start 7 and second 13, so the diameter is
  // the 6 characters "250 um". A third separator would stay in the film part.
  const std::size_t diameter_start = first + kDimensionSeparator.size();
  return {std::string(trim_white_space(rest.substr(0, first))),
          std::string(trim_white_space(rest.substr(diameter_start, second - diameter_start))),
          std::string(trim_white_space(rest.substr(second + kDimensionSeparator.size())))};
}

}  // namespace brenix
