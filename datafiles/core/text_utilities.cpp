// Trimming header texts and formatting dates.
#include "datafiles/core/text_utilities.h"

#include <cstring>

#include "platform/c_locale.h"

namespace dorax {

namespace {

// Cleans header texts in place and formats dates into a buffer of fixed size. TrimText finds the
// part to keep with the two character tests and moves it to the front; FormatDateText takes its
// month name from MonthAbbreviation.
bool IsPrintable(char c) {
  const unsigned char code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126;
}

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

void TrimText(char* text) {
  if (text == nullptr) return;
  std::size_t start = 0;
  while (text[start] == ' ') ++start;
  // The end never passes below start, so a text of spaces alone gives length 0 and becomes empty.
  std::size_t end = std::strlen(text);
  while (end > start && IsTrailingBlank(text[end - 1])) --end;
  std::size_t length = 0;
  while (start + length < end && IsPrintable(text[start + length])) ++length;
  // Source and target overlap when leading spaces were dropped, which memcpy does not allow.
  std::memmove(text, text + start, length);
  text[length] = '\0';
}

const char* MonthAbbreviation(int month) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return (month >= 1 && month <= 12) ? kMonths[month - 1] : kMonths[0];
}

int FormatDateText(char* buffer, std::uint16_t day, std::uint16_t month, std::uint16_t year,
                   std::uint16_t minute, std::uint16_t hour, std::uint16_t second) {
  const int wanted = platform::snprintf_c(buffer, kDateTextCapacity, "%u %s, %u   %2u:%02u:%02u",
                                          unsigned{day}, MonthAbbreviation(month), unsigned{year},
                                          unsigned{hour}, unsigned{minute}, unsigned{second});
  if (wanted < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // The formatter answers the length the whole text would need; a cut text of 36 characters is
  // reported as the 29 stored.
  return wanted < kDateTextCapacity ? wanted : kDateTextCapacity - 1;
}

}  // namespace dorax
