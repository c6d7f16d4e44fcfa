// The frame's Help on Current while data windows come and go, on a real run.
#include <gtest/gtest.h>

#include "main/display/bench/real_runs.h"
#include "main/shell/help.h"
#include "main/shell/tests/test_application.h"
#include "main/window/tests/program_frame.h"

namespace {

constexpr int kCommandCloseAll = 259;

class FrameHelpContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  testing_support::TempDir dir;
};

TEST_F(FrameHelpContextTest, TheFramesHelpComesBackWhenTheLastDataWindowCloses) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type)) GTEST_SKIP() << "no test data";
  current_help_context() = kFrameHelpContext;
  ASSERT_NE(program.open(1200, 900), nullptr);
  EXPECT_EQ(current_help_context(), kDataHelpContext);  // the chromatogram shows
  program.action(kCommandCloseAll)->trigger();
  ASSERT_EQ(active_data_window(), nullptr);
  EXPECT_EQ(current_help_context(), kFrameHelpContext);
}

}  // namespace
