// Numbers keep "." as decimal point whatever the process locale is.
#include "platform/c_locale.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Runs the number formatter and parser under a locale that writes decimal commas, then on odd
// texts and on a long one. The first test changes the locale of the whole process and puts it back
// at its end, so that later tests do not run under it.
TEST(CLocaleTest, FormatsAndParsesWithAPointUnderADecimalCommaLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, since a later setlocale may overwrite the string it returned.
  std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(platform::format_c("%.3f|%d", 0.351, 7), "0.351|7");
  // "1234.50" is seven characters and the terminator fills the eighth byte; the returned 7 leaves
  // the terminator out.
  char buffer[8];
  EXPECT_EQ(platform::snprintf_c(buffer, sizeof buffer, "%.2f", 1234.5), 7);
  EXPECT_STREQ(buffer, "1234.50");
  EXPECT_DOUBLE_EQ(platform::atof_c("1.25"), 1.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CLocaleTest, ParsesLikeAtof) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {{"abc", 0.0}, {"1.25xyz", 1.25}, {"  -2.5e1", -25.0}, {"", 0.0}, {"0.000", 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(platform::atof_c(c.text), c.expected) << c.text;
}

TEST(CLocaleTest, LongTextsAreFormattedWhole) {
  std::string long_text(1000, 'x');
  EXPECT_EQ(platform::format_c("%s.%d", long_text.c_str(), 1), long_text + ".1");
}

}  // namespace
