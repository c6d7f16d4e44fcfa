// Comparison of 8-bit texts without regard to case: ASCII letters fold, every other byte stands.
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTextTest, ComparesWholeTextsBeginningsAndEndsFoldingOnlyAsciiLetters) {
  struct Case {
    const char* text;
    const char* other;
    bool equal, starts, ends;
  } cases[] = {
      {"NAME:", "name:", true, true, true},
      {"Name: x", "name:", false, true, false},
      {"x NAME:", "name:", false, false, true},
      {"NAM", "name:", false, false, false},
      {"", "", true, true, true},
      {"abc", "", false, true, true},
      // '@' and '`' differ from 'A' and 'a' only in the bit that folds letters: no match.
      {"@bc", "abc", false, false, false},
      {"`bc", "abc", false, false, false},
      // Bytes above 127 are compared as they stand.
      {"\xC4x", "\xE4x", false, false, false},
      {"\xE4X", "\xE4x", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.other);
    EXPECT_EQ(platform::iequals(c.text, c.other), c.equal);
    EXPECT_EQ(platform::istarts_with(c.text, c.other), c.starts);
    EXPECT_EQ(platform::iends_with(c.text, c.other), c.ends);
  }
}

TEST(AsciiTextTest, TrimsBlanksAndLineEndsOnlyWhereAsked) {
  struct Case {
    const char* text;
    const char* blanks;     // trim_blanks
    const char* trailing;   // trim_trailing_blanks
    const char* line_ends;  // trim_blanks_and_line_ends
  } cases[] = {
      {" \tname\t ", "name", " \tname", "name"},
      {"\r\n name \r\n", "\r\n name \r\n", "\r\n name \r\n", "name"},
      {" a b ", "a b", " a b", "a b"},
      {"a\r\n\t", "a\r\n", "a\r\n", "a"},
      {"\v a \f", "\v a \f", "\v a \f", "\v a \f"},
      {" \r\n\t", "\r\n", " \r\n", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::trim_blanks(c.text), c.blanks);
    EXPECT_EQ(platform::trim_trailing_blanks(c.text), c.trailing);
    EXPECT_EQ(platform::trim_blanks_and_line_ends(c.text), c.line_ends);
  }
}

}  // namespace
