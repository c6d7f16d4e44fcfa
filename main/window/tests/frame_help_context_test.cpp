// The frame's Help on Current while data windows come and go, and its Help menu over a data
// window, on a real run.
#include <gtest/gtest.h>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/services/help.h"
#include "main/window/tests/program_frame.h"
#include "platform/recording_common_dialogs.h"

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

// While a data window shows data, Contents opens the help's contents and Help on Current the
// data window's page.
TEST_F(FrameHelpContextTest, TheHelpMenuOverADataWindowOpensTheContentsOrTheWindowsPage) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type)) GTEST_SKIP() << "no test data";
  platform::RecordingCommonDialogs& help = platform::install_recording_common_dialogs();
  struct Restore {
    ~Restore() { platform::install_common_dialogs(nullptr); }
  } restore;
  ASSERT_NE(program.open(1200, 900), nullptr);
  ASSERT_EQ(current_help_context(), kDataHelpContext);
  struct Case {
    int command;
    int topic;  // 0: the contents
  };
  const Case cases[] = {{kCommandHelpContents, 0},
                        {kCommandHelpOnCurrent, help_topic_for(kDataHelpContext)},
                        {kCommandHelpContents, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    help.calls.clear();
    program.action(c.command)->trigger();
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].kind, platform::DialogCall::ShowHelp);
    EXPECT_EQ(help.calls[0].topic, c.topic);
  }
}

}  // namespace
