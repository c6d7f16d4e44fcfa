// File > Options... over a data window: the job library's result-file options, shown by the
// module it loads, store their keys in the program's INI file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/window/tests/program_frame.h"

namespace {

constexpr int kCommandOptions = 246;
constexpr int kKeepRadio = 1065;

class FrameOptionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  testing_support::TempDir dir;
};

// The command opens a modal dialog, so the answer is registered before the trigger and runs inside
// it; the title and the stored keys can be checked as soon as trigger() returns.
TEST_F(FrameOptionsTest, OptionsOpenTheResultFileOptionsAndStoreThem) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type)) GTEST_SKIP() << "no test data";
  ASSERT_NE(program.open(1200, 900), nullptr);
  QAction* options = program.action(kCommandOptions);
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->isEnabled());
  QString title;
  program.answer("CDelResSetting", [&](QDialog& dialog) {
    title = dialog.windowTitle();
    QWidget* keep = find_control(&dialog, kKeepRadio);
    ASSERT_NE(keep, nullptr);
    // The click lands 6 pixels from the left edge at half height, on the button's indicator. The
    // middle of a wide radio button can lie beyond its label, where Qt ignores the click.
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(6, keep->height() / 2));
    find_control_as<QAbstractButton>(&dialog, 1)->click();
  });
  options->trigger();
  EXPECT_EQ(title, "KELVO Options");
  const char* ini = engine_context().ini_file;
  // The fallback of -1 differs from the expected 0, so a key that was never written fails the
  // check instead of passing as a stored zero.
  EXPECT_EQ(platform::profile_read_int(ini, "DA-ZIDO PARMS", "SHOWCLEANDIALOG", -1), 0);
  EXPECT_EQ(platform::profile_read_int(ini, "DA-ZIDO PARMS", "YESTODELETE", -1), 0);
  EXPECT_EQ(platform::profile_read_int(ini, "DA-ZIDO PARMS", "READLASTOPEN", -1), 0);
}

}  // namespace
