// Unit words, dates and time stamps of ANDI files.
#include "datafiles/core/netcdf/andi_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "datafiles/core/text_utilities.h"
#include "platform/c_locale.h"

namespace dorax {

namespace {

// Translates between the texts of ANDI files and the values the readers and writers work with. On
// reading, a unit word becomes a factor to milliseconds and a stamp becomes a date to show; on
// writing, the current time and its distance from UTC become a new stamp. The functions share no
// state.
constexpr std::size_t kStampDigits = 14;  // YYYYMMDDhhmmss before the zone

// The two characters are copied out because the stamp runs on without separators and atoi would
// read all the digits that follow.
int TwoDigitNumber(const char* text) {
  const char digits[3] = {text[0], text[1], '\0'};
  return std::atoi(digits);
}

}  // namespace

double UnitFactor(const char* text) {
  std::string lower = text != nullptr ? text : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // This test has to come first, as "millisec" also contains "sec" and would otherwise give 1000.
  if (lower.find("millisec") != std::string::npos) return 1.0;
  if (lower.find("sec") != std::string::npos) return 1000.0;
  if (lower.find("min") != std::string::npos) return 60000.0;
  return 1000.0;
}

std::string AndiDateText(const char* stamp) {
  if (stamp == nullptr || std::strlen(stamp) < kStampDigits) return "UNKNOWN";
  const int month = TwoDigitNumber(stamp + 4);
  const char* month_name = (month >= 1 && month <= 12) ? MonthAbbreviation(month) : "Dec";
  return platform::format_c("%c%c %s %c%c%c%c, %c%c:%c%c:%c%c", stamp[6], stamp[7], month_name,
                            stamp[0], stamp[1], stamp[2], stamp[3], stamp[8], stamp[9], stamp[10],
                            stamp[11], stamp[12], stamp[13]);
}

std::string AndiTimeStamp(const std::tm& local, int offset_hours) {
  std::string stamp =
      platform::format_c("%4d%2d%2d%2d%2d%2d%c%2d00", local.tm_year + 1900, local.tm_mon + 1,
                         local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                         offset_hours > 0 ? '+' : '-', std::abs(offset_hours) % 100);
  // The widths pad with spaces, so 1 October gives "202310 1" and then "20231001". The 17 places
  // are 14 digits, the sign and two zone digits.
  for (std::size_t i = 0; i < 17 && i < stamp.size(); ++i)
    if (stamp[i] == ' ') stamp[i] = '0';
  return stamp;
}

std::string CurrentAndiTimeStamp() {
  const std::time_t now = std::time(nullptr);
  // Copied at once, because localtime and gmtime may return the same static buffer.
  const std::tm local = *std::localtime(&now);
  const std::tm utc = *std::gmtime(&now);
  // The zone offset from the two broken-down times; a date line between them is one day.
  int day_difference = local.tm_yday - utc.tm_yday;
  // Across New Year the day numbers differ by 364 or 365. With 01:00 on 1 January here and 23:00
  // on 31 December in UTC, one day gives 1440 - 22 * 60 = 120 minutes, so +2 hours.
  if (local.tm_year != utc.tm_year) day_difference = local.tm_year > utc.tm_year ? 1 : -1;
  const int minutes =
      day_difference * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
  return AndiTimeStamp(local, minutes / 60);
}

}  // namespace dorax
