// The one reader of the outside search's mode and hit keys, which the unattended search and the
// program's search command both take.
#include "jobs/services/search_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// The rows share one INI file that is not reset between them, so the row with the missing key must
// stay first: once REPORTHITS is written, the later rows can only overwrite it.
TEST(SearchKeysTest, ReadsTheHitModeWithItsLimitInTheLibrarysUnits) {
  struct Case {
    const char* report_hits;  // nullptr: the key is missing
    int mode;
    // The limit comes from a different key for each mode and is scaled on the way: MINMFACTOR 70
    // becomes 700 in mode 1 and PROBABILITY 10 becomes 1000 in mode 2, while modes 0 and 3 give
    // MAXHITS 10 unscaled.
    int limit;
  } cases[] = {
      {nullptr, 0, 10}, {"0", 0, 10}, {"1", 1, 700}, {"2", 2, 1000}, {"3", 3, 10},
  };
  TempDir dir;
  const std::string ini = dir.file("settings.ini");
  ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "MAXHITS", "10"));
  ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "MINMFACTOR", "70"));
  ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "PROBABILITY", "10"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report_hits != nullptr ? c.report_hits : "missing");
    if (c.report_hits != nullptr)
      ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "REPORTHITS", c.report_hits));
    const brenix::HitChoice choice = brenix::ReadHitChoice(ini);
    EXPECT_EQ(choice.mode, c.mode);
    EXPECT_EQ(choice.limit, c.limit);
  }
}

TEST(SearchKeysTest, TakesTheFirstLetterOfTheSearchModeAndQuickForNone) {
  struct Case {
    const char* search_mode;  // nullptr: the key is missing
    // One letter is kept in the case it was written, so "q" stays 'q'; 'Q' stands in for a missing
    // and for an empty key alike.
    char letter;
  } cases[] = {{nullptr, 'Q'}, {"", 'Q'}, {"I", 'I'}, {"Identity", 'I'}, {"q", 'q'}};
  TempDir dir;
  const std::string ini = dir.file("settings.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search_mode != nullptr ? c.search_mode : "missing");
    if (c.search_mode != nullptr)
      ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "SEARCHMODE", c.search_mode));
    // The two numbers come back as low_mz and high_mz, and the remaining fields stay the same
    // whatever the mode is.
    const VornSearchOptions options = brenix::ReadSearchOptions(ini, 35, 400);
    EXPECT_EQ(options.mode_letter, c.letter);
    EXPECT_EQ(options.one_a, 1);
    EXPECT_EQ(options.rank_by_second, 0);
    EXPECT_EQ(options.low_mz, 35);
    EXPECT_EQ(options.high_mz, 400);
    EXPECT_EQ(options.one_b, 1);
  }
}

}  // namespace
