// Environment variables: set, empty and unset values, and names that cannot be set.
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Sets, reads and removes variables of the test process itself, so that an empty value can be told
// from a missing one and unusable names are seen to be refused.
TEST(EnvironmentTest, AnEmptyValueIsSetAndAMissingOneIsNot) {
  unsetenv("KELVO_ENVIRONMENT_TEST");
  EXPECT_FALSE(platform::environment_value("KELVO_ENVIRONMENT_TEST").has_value());
  for (const char* value : {"", "offscreen", "a=b c"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(platform::set_environment_value("KELVO_ENVIRONMENT_TEST", value));
    EXPECT_EQ(platform::environment_value("KELVO_ENVIRONMENT_TEST"), value);
  }
  unsetenv("KELVO_ENVIRONMENT_TEST");
}

TEST(EnvironmentTest, ANameThatCannotBeSetIsRefused) {
  for (const char* name : {"", "KELVO=TEST"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::set_environment_value(name, "1"));
  }
  // Handed on unchecked as KELVO=TEST=1, the second name would have set KELVO. This needs KELVO to
  // be unset where the tests are started.
  EXPECT_FALSE(platform::environment_value("KELVO").has_value());
}

}  // namespace
