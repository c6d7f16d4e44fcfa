// Settings access: number formats, defaults through their text, lists and null sections.
#include "main/engine/support/ini_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;
// Exercises the typed INI readers and writers on a file in a temporary folder, checking return
// values, converted values and the exact text left on disk. The profile cache is cleared before
// each test, so settings parsed earlier cannot leak into the next. Reading tests put a file in
// place first; writing tests compare the resulting file or read a value back.
constexpr const char* kSection = "DA-ZIDO PARMS";

class IniAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::profile_clear_cache(); }
  TempDir dir;
  // Built from dir, so it has to stay declared below it: members are initialised in declaration
  // order.
  std::string ini = dir.file("dazido.ini");
};

TEST_F(IniAccessTest, NullSectionGivesDefaultsAndReadsNoFile) {
  // Every key is in the file, under a section with an empty name too: none of it may be read.
  const std::string text_of_file = "[]\nPEAKWIDTH=99\nX=7.5\nS=file\nL=1 2\n"
                                   "[DA-ZIDO PARMS]\nPEAKWIDTH=99\nX=7.5\nS=file\nL=1 2\n";
  dir.write("dazido.ini", text_of_file);
  // Compared again after the four reads: an equal count shows that none of them parsed the file.
  std::uint64_t parses = platform::profile_parse_count();
  // Neither the default nor the value in the file, so an output left unset would show.
  int i = -1;
  EXPECT_EQ(read_int_setting(ini.c_str(), nullptr, "PEAKWIDTH", &i, 12), 12);
  EXPECT_EQ(i, 12);
  double d = -1;
  EXPECT_EQ(read_double_setting(ini.c_str(), nullptr, "X", &d, 0.0001), 0);
  EXPECT_DOUBLE_EQ(d, 0.0001);  // unchanged: no text round trip without a section
  char text[kSettingTextCapacity];
  EXPECT_EQ(read_string_setting(ini.c_str(), nullptr, "S", text, "abc"), 3);
  EXPECT_STREQ(text, "abc");
  int list[4];
  EXPECT_EQ(read_int_list_setting(ini.c_str(), nullptr, "L", list, 4, "12 18,28"), 3);
  EXPECT_EQ(list[2], 28);
  EXPECT_EQ(platform::profile_parse_count(), parses);
  EXPECT_EQ(dir.read("dazido.ini"), text_of_file);
}

TEST_F(IniAccessTest, DoublesReadThroughTheirText) {
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\nWORD=abc\nTAIL=1.25xyz\nPLAIN=2.5\n");
  // Defaults of missing keys come back rounded to three decimals: 0.0001 gives 0, -1.2346 gives
  // -1.235. A key that is present never falls back to its default: "abc" reads as 0, and "1.25xyz"
  // as its leading number.
  struct Case {
    const char* key;
    double default_value;
    double expected;
  } cases[] = {
      {"MISSING", 0.0001, 0.0}, {"MISSING", 0.351, 0.351}, {"MISSING", -1.2346, -1.235},
      {"WORD", 5.0, 0.0},       {"TAIL", 5.0, 1.25},       {"PLAIN", 5.0, 2.5},
  };
  for (const Case& c : cases) {
    double value = -99;
    read_double_setting(ini.c_str(), kSection, c.key, &value, c.default_value);
    EXPECT_DOUBLE_EQ(value, c.expected) << c.key << " default " << c.default_value;
  }
}

TEST_F(IniAccessTest, ListsSplitAtCommasAndBlanks) {
  dir.write("dazido.ini",
            "[DA-ZIDO PARMS]\nA=12, 18,28\nB=12 18 28\nTEN=1 2 3 4 5 6 7 8 9 10\nE=\n");
  // E is present but empty, so its default "5 6" is not used and the count is 0, while MISSING
  // takes the same default and gives 2. TEN holds ten items and stops at the maximum, with 8 as
  // its last.
  struct Case {
    const char* key;
    int max;
    const char* default_text;
    int expected_count;
    int last;
  } cases[] = {
      {"A", 8, "", 3, 28},   {"B", 8, "", 3, 28},      {"TEN", 8, "", 8, 8},
      {"E", 8, "5 6", 0, 0}, {"MISSING", 8, "", 0, 0}, {"MISSING", 8, "5 6", 2, 6},
  };
  for (const Case& c : cases) {
    int values[10] = {};
    int count = read_int_list_setting(ini.c_str(), kSection, c.key, values, c.max, c.default_text);
    EXPECT_EQ(count, c.expected_count) << c.key;
    // An empty list has no last item, and the index would be -1.
    if (count > 0) {
      EXPECT_EQ(values[count - 1], c.last) << c.key;
    }
  }
}

TEST_F(IniAccessTest, WritersUseTheStoredFormats) {
  const int three[] = {18, 28, 32};
  ASSERT_NE(write_int_setting(ini.c_str(), kSection, "I", -4), 0);
  ASSERT_NE(write_double_setting(ini.c_str(), kSection, "D", 0.35149), 0);
  ASSERT_NE(write_double_setting_prec(ini.c_str(), kSection, "P", 0.0001, 4), 0);
  ASSERT_NE(write_string_setting(ini.c_str(), kSection, "S", "text"), 0);
  ASSERT_NE(write_int_list_setting(ini.c_str(), kSection, "L", three, 3), 0);
  ASSERT_NE(write_int_list_setting(ini.c_str(), kSection, "EMPTY", three, 0), 0);
  // 0.35149 is stored with three decimals, while precision 4 keeps 0.0001 from becoming zero. An
  // empty list still writes its key, with nothing behind the equals sign.
  EXPECT_EQ(dir.read("dazido.ini"),
            "[DA-ZIDO PARMS]\r\nI=-4\r\nD=0.351\r\nP=0.0001\r\nS=text\r\nL=18 28 32\r\nEMPTY=\r\n");
  double back = 0;
  read_double_setting(ini.c_str(), kSection, "P", &back, 0.0);
  EXPECT_DOUBLE_EQ(back, 0.0001);
}

TEST_F(IniAccessTest, LongListsAreCutBeforeTheItemThatWouldPass255) {
  int values[100];
  for (int& v : values) v = 1000;  // "1000 " is five characters: 51 fit in 255
  ASSERT_NE(write_int_list_setting(ini.c_str(), kSection, "L", values, 100), 0);
  std::string written = platform::profile_read_string(ini, kSection, "L", "");
  // 51 numbers of four digits and 50 blanks between them make 254 characters; a 52nd number would
  // make 259.
  EXPECT_EQ(written.size(), 51u * 5 - 1);
  EXPECT_NE(written.back(), ' ');
}

TEST_F(IniAccessTest, StringsAreCutToTheSettingCapacity) {
  std::string long_value(400, 'v');
  ASSERT_NE(write_string_setting(ini.c_str(), kSection, "LONG", long_value.c_str()), 0);
  char text[kSettingTextCapacity];
  // The result counts the characters kept, one below the capacity because the terminating null
  // needs a place.
  EXPECT_EQ(read_string_setting(ini.c_str(), kSection, "LONG", text, ""), kSettingTextCapacity - 1);
}

TEST_F(IniAccessTest, NullKeyOrValueDeletes) {
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\nA=1\nB=2\n[X]\nC=3\n");
  ASSERT_NE(write_string_setting(ini.c_str(), kSection, "A", nullptr), 0);
  // A null key removes the whole section, heading included, where the null value above removed
  // only A.
  ASSERT_NE(write_string_setting(ini.c_str(), "X", nullptr, nullptr), 0);
  EXPECT_EQ(dir.read("dazido.ini"), "[DA-ZIDO PARMS]\r\nB=2\r\n");
  // The folder does not exist, so the file cannot be made and the writer reports 0.
  EXPECT_EQ(write_string_setting("/no/such/folder/x.ini", kSection, "A", "1"), 0);
}

}  // namespace
