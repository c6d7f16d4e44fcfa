// Lines of instrument-method texts: 8-bit and UTF-16 LE files, line ends and the line limits.
#include "jobs/services/method_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace brenix {
namespace {

// The 8-bit text as UTF-16 LE with the byte-order mark FF FE.
std::string utf16_copy(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

std::vector<std::string> read_all(const std::string& path) {
  MethodText method;
  EXPECT_TRUE(method.Open(path));
  std::vector<std::string> lines;
  std::string line;
  while (method.ReadLine(line)) lines.push_back(line);
  EXPECT_FALSE(method.ReadLine(line)) << "a read after the end";
  return lines;
}

TEST(MethodTextTest, ReadsLinesWithoutTheirEndsInBothEncodings) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF",
       "Oven\r\n(Initial)  50 \260C\r\n\r\nlast\r\n",
       {"Oven", "(Initial)  50 \260C", "", "last"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"no line end at the end", "a\r\nb", {"a", "b"}},
      {"doubled CR", "a\r\r\nb\r\n", {"a", "b"}},
      {"CR inside a line", "a\rb\r\n", {"a\rb"}},
      {"micro sign", "0.25 \265m\r\n", {"0.25 \265m"}},
      {"empty file", "", {}},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(dir.write("narrow.txt", c.text)), c.lines) << c.name;
    EXPECT_EQ(read_all(dir.write("wide.txt", utf16_copy(c.text))), c.lines) << c.name << ", UTF-16";
  }
}

TEST(MethodTextTest, WideUnitsBeyondLatin1BecomeQuestionMarks) {
  testing_support::TempDir dir;
  // "a", U+00B0, U+2013 (a dash), U+4E2D, CR LF, "b"
  const std::string text(
      "\xFF\xFE"
      "a\0\xB0\0\x13\x20\x2D\x4E\r\0\n\0b\0",
      16);
  MethodText method;
  ASSERT_TRUE(method.Open(dir.write("method.txt", text)));
  std::string line;
  ASSERT_TRUE(method.ReadLine(line));
  EXPECT_TRUE(method.wide());
  EXPECT_EQ(line, "a\xB0??");
  ASSERT_TRUE(method.ReadLine(line));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(method.ReadLine(line));
}

TEST(MethodTextTest, OnlyTheFirstLineCanMarkWideText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      // FF without FE is an 8-bit character.
      {"FF alone",
       "\xFF"
       "a\r\nb\r\n",
       {"\xFF"
        "a",
        "b"}},
      {"FF FE on a later line",
       "a\r\n\xFF\xFE"
       "b\r\n",
       {"a",
        "\xFF\xFE"
        "b"}},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases)
    EXPECT_EQ(read_all(dir.write("method.txt", c.text)), c.lines) << c.name;
}

TEST(MethodTextTest, LongLinesFollowTheLimits) {
  testing_support::TempDir dir;
  // An 8-bit line is taken 1,023 bytes at a time; the rest comes as the next line.
  const std::string long_line(kMethodLineBytes + 5, 'x');
  EXPECT_EQ(read_all(dir.write("narrow.txt", long_line + "\r\nnext\r\n")),
            (std::vector<std::string>{std::string(kMethodLineBytes, 'x'), "xxxxx", "next"}));
  // A wide line ends the reading once its 8-bit form reaches 1,024 characters.
  const std::string fitting(kMethodLineLimit - 3, 'y');  // with CR LF: 1,023 characters
  EXPECT_EQ(read_all(dir.write("fits.txt", utf16_copy("a\r\n" + fitting + "\r\nb\r\n"))),
            (std::vector<std::string>{"a", fitting, "b"}));
  const std::string too_long(kMethodLineLimit - 2, 'y');
  EXPECT_EQ(read_all(dir.write("long.txt", utf16_copy("a\r\n" + too_long + "\r\nb\r\n"))),
            (std::vector<std::string>{"a"}));
}

TEST(MethodTextTest, WithoutAFileNothingIsRead) {
  testing_support::TempDir dir;
  MethodText method;
  EXPECT_FALSE(method.Open(dir.file("missing.txt")));
  std::string line = "left over";
  EXPECT_FALSE(method.ReadLine(line));
  EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace brenix
