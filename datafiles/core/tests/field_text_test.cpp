// Output header texts copied into the fixed fields of a writer.
#include "datafiles/core/field_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The number of characters copied is the smallest of the text length, the capacity and the field
// size less one. For "abcdefghij" in 8 bytes, capacity 4 gives 4 letters and capacity 20 gives 7.
TEST(FieldTextTest, TakesTheTextCutToTheCapacityAndTheFieldWithZerosBehind) {
  struct Case {
    const char* text;
    std::size_t capacity;
    // Built with an explicit length of 8, because a plain literal would end at its first zero.
    std::string expected;  // all 8 bytes of the field
  } cases[] = {
      {"abc", 7, std::string("abc\0\0\0\0\0", 8)},
      {"abcdefghij", 4, std::string("abcd\0\0\0\0", 8)},
      {"abcdefghij", 20, std::string("abcdefg\0", 8)},  // never beyond the field's terminator
      {"", 7, std::string(8, '\0')},
  };
  for (const Case& c : cases) {
    char field[8];
    // Filled with a non-zero byte so that a tail left unwritten shows up as "x".
    std::memset(field, 'x', sizeof field);
    dorax::TakeText(c.text, field, c.capacity);
    EXPECT_EQ(std::string(field, sizeof field), c.expected) << c.text << " " << c.capacity;
  }
}

TEST(FieldTextTest, WithoutACapacityTheWholeFieldLessItsTerminatorIsUsed) {
  char field[4];
  dorax::TakeText("abcdef", field);
  EXPECT_EQ(std::string(field, sizeof field), std::string("abc\0", 4));
}

TEST(FieldTextTest, ANullTextLeavesTheFieldAsItIs) {
  // Has no terminator, so the comparison goes by size instead of reading it as a C string.
  char field[4] = {'k', 'e', 'p', 't'};
  dorax::TakeText(nullptr, field);
  EXPECT_EQ(std::string(field, sizeof field), "kept");
}

}  // namespace
