// Header texts and date texts of the format classes.
#pragma once

#include <cstdint>

namespace dorax {

constexpr int kDateTextCapacity = 30;  // bytes of a FormatDateText buffer, with its NUL

// Drops leading spaces and trailing spaces, line feeds, carriage returns and tabs, then ends the
// text at its first character outside 32..126. Formats apply it to every header text they give out.
void TrimText(char* text);

// Writes "day Mon, year   hh:mm:ss" (hour right-aligned in two places) into a buffer of
// kDateTextCapacity bytes, cut to fit; returns the length written. Note the order: minute before
// hour.
int FormatDateText(char* buffer, std::uint16_t day, std::uint16_t month, std::uint16_t year,
                   std::uint16_t minute, std::uint16_t hour, std::uint16_t second);

// "Jan" .. "Dec" for months 1..12; "Jan" for any other month.
const char* MonthAbbreviation(int month);

}  // namespace dorax
