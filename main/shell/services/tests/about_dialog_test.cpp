// Tests of the About box: its version text, build label and layout.
#include "main/shell/services/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"

namespace {

// Checks the two text helpers of the About box on plain strings, then shows the box itself and
// measures its controls. The expected positions are computed from the dialog's real width and the
// controls' real sizes, so they hold for different fonts. One application serves the whole suite,
// because widgets need it.
class AboutDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// Only the first two numbers are shown, so 2.73.1 gives 2.73, and a version without two numbers
// falls back to 1.0. The line between version and date holds a single blank.
TEST_F(AboutDialogTest, VersionTextComesFromTheProjectVersion) {
  struct Case {
    const char* version;
    const char* first_line;
  };
  const Case cases[] = {
      {"2.73", "Version 2.73"}, {"2.73.1", "Version 2.73"}, {"", "Version 1.0"},
      {"3", "Version 1.0"},     {"x.y", "Version 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(format_version_text(c.version, "Jul 28 2017"),
              std::string(c.first_line) + "\r\n \r\nJul 28 2017");
  }
}

TEST_F(AboutDialogTest, BuildLabelEndsAfterItsFirstMark) {
  EXPECT_EQ(build_label("KELVO 2.73 >> test >> more"), "KELVO 2.73 >>");
  EXPECT_EQ(build_label("KELVO 2.73"), "KELVO 2.73");
}

TEST_F(AboutDialogTest, ControlsStandWhereTheLayoutPutsThem) {
  AboutDialog about(nullptr);
  about.show();
  EXPECT_EQ(about.windowTitle(), "KELVO GC/MS Analysis");
  const int w = about.width();
  EXPECT_EQ(find_control(&about, kAboutPicture)->geometry(), QRect(5, 5, 312, 227));
  // Two 32 pixel icons share the space from x 322 to the right edge with three equal gaps: at
  // width 626 the gaps are 80 and the icons stand at 402 and 514.
  EXPECT_EQ(find_control(&about, kAboutProgramIcon)->geometry(), QRect((w + 580) / 3, 20, 32, 32));
  EXPECT_EQ(find_control(&about, kAboutSecondIcon)->geometry(),
            QRect((2 * w + 290) / 3, 20, 32, 32));
  QWidget* version = find_control(&about, kAboutVersion);
  EXPECT_EQ(version->pos(), QPoint((w + 322 - version->width()) / 2, 72));
  EXPECT_TRUE(find_control_as<QLabel>(&about, kAboutVersion)->text().startsWith("Version "));
  QWidget* label = find_control(&about, kAboutBuildLabel);
  // The label ends level with the picture, whose bottom is 5 + 227 = 232.
  EXPECT_EQ(label->y() + label->height(), 232);
  QWidget* credits = find_control(&about, kAboutCredits);
  EXPECT_EQ(credits->pos(), QPoint((w - credits->width()) / 2, 242));
  const int credits_bottom = credits->y() + credits->height();
  EXPECT_EQ(find_control(&about, 1)->y(), credits_bottom + 8);
  EXPECT_EQ(about.height(), credits_bottom + 45);
  // Saved before the click, which ends the dialog.
  testing_support::save_screenshot(about, "ABOUT");
  find_control_as<QPushButton>(&about, 1)->click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
