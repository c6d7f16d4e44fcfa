// The Finnigan date stamp and fixed-width texts.
#include "datafiles/vendors/common/date_stamp.h"

#include <cstring>

#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax::vendor {

// Reads 8 bytes and checks no ranges, so a damaged stamp passes its numbers on as they are.
DateStamp ReadDateStamp(const char* bytes) {
  DateStamp stamp;
  stamp.day = Byte(bytes, 0);
  stamp.month = Byte(bytes, 1);
  stamp.year = LittleU16(bytes + 2);
  stamp.zero = Byte(bytes, 4);
  stamp.second = Byte(bytes, 5);
  stamp.minute = Byte(bytes, 6);
  stamp.hour = Byte(bytes, 7);
  return stamp;
}

void FormatDateStamp(char* out, const DateStamp& stamp) {
  // FormatDateText takes the minute before the hour, and the second last.
  FormatDateText(out, stamp.day, stamp.month, stamp.year, stamp.minute, stamp.hour, stamp.second);
}

// tm counts months from 0 and years from 1900: January 1980 is 0 and 80 there, stored as 1 and
// 1980.
void WriteDateStamp(char* bytes, const std::tm& time) {
  bytes[0] = static_cast<char>(time.tm_mday);
  bytes[1] = static_cast<char>(time.tm_mon + 1);
  PutLittleU16(bytes + 2, static_cast<std::uint16_t>(time.tm_year + 1900));
  bytes[4] = 0;
  bytes[5] = static_cast<char>(time.tm_sec);
  bytes[6] = static_cast<char>(time.tm_min);
  bytes[7] = static_cast<char>(time.tm_hour);
}

// The NUL must be in place before trimming, as a full field has none of its own.
void CopyText(char* out, const char* field, int width) {
  std::memcpy(out, field, static_cast<std::size_t>(width));
  out[width] = '\0';
  TrimText(out);
}

// localtime returns a pointer to shared storage that a later call may overwrite, hence the copy.
// If it fails, the result is all zeros.
std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  return local != nullptr ? *local : std::tm{};
}

}  // namespace dorax::vendor
