// Trimming header texts and date texts.
#include "datafiles/core/text_utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tables for the two text helpers: TrimText, which edits a text in place, and FormatDateText,
// which fills a buffer of fixed size and returns the length.
TEST(TextUtilitiesTest, TrimTextTable) {
  struct Case {
    std::string text;
    const char* trimmed;
  } cases[] = {
      {"  two words \r\n", "two words"},
      {"ab\x07"
       "cd",
       "ab"},
      {"\tleading tab", ""},  // only spaces lead; a tab is not printable
      {"caf\xE9 au lait", "caf"},
      {"   ", ""},
      {"", ""},
      {"plain", "plain"},
      {"x \t\r\n \t", "x"},
  };
  for (const Case& c : cases) {
    // TrimText writes into its argument, so it gets a copy and the case text stays whole for the
    // failure message.
    std::string buffer = c.text;
    dorax::TrimText(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.trimmed) << c.text;
  }
}

// The case fields follow the parameter order, minute before hour: 7, 9, 3 reads 9:07:03. Months 0
// and 13 both show as Jan. The oversized row is cut to 29 characters, which with the NUL fill the
// 30 bytes.
TEST(TextUtilitiesTest, FormatDateTextTable) {
  struct Case {
    std::uint16_t day, month, year, minute, hour, second;
    const char* text;
  } cases[] = {
      {5, 13, 1999, 7, 9, 3, "5 Jan, 1999    9:07:03"},
      {5, 0, 1999, 7, 9, 3, "5 Jan, 1999    9:07:03"},
      {31, 12, 2004, 59, 23, 58, "31 Dec, 2004   23:59:58"},
      {2, 6, 1980, 3, 2, 55, "2 Jun, 1980    2:03:55"},
      // Values a damaged file may hold are cut to the buffer, never written past it.
      {65535, 2, 65535, 65535, 65535, 65535, "65535 Feb, 65535   65535:6553"},
  };
  for (const Case& c : cases) {
    char buffer[dorax::kDateTextCapacity + 8];
    std::memset(buffer, '#', sizeof buffer);
    const int length =
        dorax::FormatDateText(buffer, c.day, c.month, c.year, c.minute, c.hour, c.second);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(buffer[dorax::kDateTextCapacity], '#') << "nothing written past the buffer";
  }
}

}  // namespace
