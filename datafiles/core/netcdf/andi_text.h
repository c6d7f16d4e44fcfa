// Texts of the ANDI conventions: time-unit words, time stamps as dates, and new time stamps.
#pragma once

#include <ctime>
#include <string>

namespace dorax {

// Milliseconds per unit of a unit text: "millisec" anywhere gives 1, else "sec" 1000, else "min"
// 60000, without regard to case; a text without any of them counts as seconds (1000).
double UnitFactor(const char* text);

// An ANDI time stamp ("YYYYMMDDhhmmss" and a zone) as "31 Dec 1999, 23:59:59"; a month outside
// 1..12 shows "Dec". A null stamp, or one shorter than its 14 digits, gives "UNKNOWN".
std::string AndiDateText(const char* stamp);

// The time stamp of `local` with the zone `offset_hours` ahead of UTC, "20231001143005+0200"; UTC
// itself and zones behind it take "-".
std::string AndiTimeStamp(const std::tm& local, int offset_hours);
// The stamp of the current local time.
std::string CurrentAndiTimeStamp();

}  // namespace dorax
