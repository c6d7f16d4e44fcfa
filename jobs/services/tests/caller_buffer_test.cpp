// The capacity rule of the job library's caller buffers.
#include "jobs/services/caller_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CallerBufferTest, CapacityCountsCharactersWithoutTheNul) {
  struct Case {
    const char* text;
    int capacity;
    bool fits;
    const char* held;
  } cases[] = {
      {"/data/run1.cdf", 14, true, "/data/run1.cdf"},  // capacity exactly the length
      {"/data/run1.cdf", 15, true, "/data/run1.cdf"},  // one more
      {"/data/run1.cdf", 13, false, ""},               // too small: emptied, never cut
      {"", 0, true, ""},
  };
  for (const Case& c : cases) {
    // The buffer has capacity + 1 bytes and a guard byte behind them that must stay.
    std::string buffer(static_cast<std::size_t>(c.capacity) + 2, '#');
    int length = c.capacity;
    EXPECT_EQ(brenix::copy_to_buffer(c.text, buffer.data(), &length), c.fits) << c.capacity;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << "needed length, " << c.capacity;
    EXPECT_STREQ(buffer.c_str(), c.held) << c.capacity;
    EXPECT_EQ(buffer.back(), '#') << "written past the buffer, " << c.capacity;
  }
}

TEST(CallerBufferTest, PathBufferHoldsAt259Characters) {
  char buffer[261];
  buffer[260] = '#';
  EXPECT_TRUE(brenix::copy_path_to_buffer(std::string(259, 'a'), buffer));
  EXPECT_EQ(std::strlen(buffer), 259u);
  EXPECT_FALSE(brenix::copy_path_to_buffer(std::string(260, 'a'), buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(buffer[260], '#');
}

TEST(CallerBufferTest, NegativeCapacityCopiesNothing) {
  char buffer[4] = "abc";
  int length = -1;
  EXPECT_FALSE(brenix::copy_to_buffer("x", buffer, &length));
  EXPECT_EQ(length, 1);
  EXPECT_STREQ(buffer, "abc");
}

}  // namespace
