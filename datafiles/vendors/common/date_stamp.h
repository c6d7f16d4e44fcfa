// The 8-byte acquisition date stamp of the Finnigan formats and their fixed-width texts.
#pragma once

#include <cstdint>
#include <ctime>

namespace dorax::vendor {

struct DateStamp {
  std::uint16_t day = 0, month = 0, year = 0, zero = 0, second = 0, minute = 0, hour = 0;
};

// Day, month (1-12), year (16-bit), a zero byte, second, minute, hour.
DateStamp ReadDateStamp(const char* bytes);
// The stamp as a header's date text (FormatDateText) in `out` (kDateTextCapacity bytes).
void FormatDateStamp(char* out, const DateStamp& stamp);
void WriteDateStamp(char* bytes, const std::tm& time);

// Copies `width` characters of a blank- or NUL-padded field into `out` (width + 1 bytes), ends
// it with a NUL and trims it.
void CopyText(char* out, const char* field, int width);

// The present local time, for the stamp of a written file.
std::tm LocalNow();

}  // namespace dorax::vendor
