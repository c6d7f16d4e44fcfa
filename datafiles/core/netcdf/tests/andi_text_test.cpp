// Unit words, ANDI dates and new time stamps.
#include "datafiles/core/netcdf/andi_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using dorax::AndiDateText;
using dorax::AndiTimeStamp;
using dorax::UnitFactor;

// Checks text conversions against fixed inputs and expected results: unit words to milliseconds,
// stamps to readable dates, and a local time with its zone to a stamp. The current stamp is
// checked by its shape alone.
TEST(AndiTextTest, UnitWordsGiveMillisecondsPerUnit) {
  // "hours", the empty text and null all expect 1000, the same factor as seconds.
  struct Case {
    const char* text;
    double factor;
  } cases[] = {
      {"min", 60000},      {"Minutes", 60000}, {"msec", 1000},
      {"milliseconds", 1}, {"Time-Sec", 1000}, {"Seconds", 1000},
      {"MilliSeconds", 1}, {"hours", 1000},    {"", 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitFactor(c.text), c.factor) << c.text;
  EXPECT_EQ(UnitFactor(nullptr), 1000);
}

// The zone does not shift the time: 23:59:59 at +0100 is still shown as 23:59:59, and a stamp
// without a zone is accepted.
TEST(AndiTextTest, StampsBecomeDayMonthYearAndTime) {
  struct Case {
    const char* stamp;
    const char* text;
  } cases[] = {
      {"19991231235959+0100", "31 Dec 1999, 23:59:59"},
      {"20070923040800+0200", "23 Sep 2007, 04:08:00"},
      {"20071323040800", "23 Dec 2007, 04:08:00"},  // a month outside 1..12 shows Dec
      {"2007092304", "UNKNOWN"},                    // too short to hold a time
      {"", "UNKNOWN"},
  };
  for (const Case& c : cases) EXPECT_EQ(AndiDateText(c.stamp), c.text) << c.stamp;
  EXPECT_EQ(AndiDateText(nullptr), "UNKNOWN");
}

TEST(AndiTextTest, TimeStampsCarryTheZoneInWholeHours) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so month 9 is the 10 in the expected stamps.
  local.tm_year = 2023 - 1900;
  local.tm_mon = 9;
  local.tm_mday = 1;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 5;
  EXPECT_EQ(AndiTimeStamp(local, 2), "20231001143005+0200");
  EXPECT_EQ(AndiTimeStamp(local, 0), "20231001143005-0000");
  EXPECT_EQ(AndiTimeStamp(local, -5), "20231001143005-0500");
  EXPECT_EQ(AndiTimeStamp(local, 11), "20231001143005+1100");
  // Hour 4, minute 3 and second 5 have to be padded to 040305.
  local.tm_hour = 4;
  local.tm_min = 3;
  EXPECT_EQ(AndiTimeStamp(local, 1), "20231001040305+0100");
  EXPECT_TRUE(std::regex_match(dorax::CurrentAndiTimeStamp(), std::regex(R"(\d{14}[+-]\d{2}00)")));
}

}  // namespace
