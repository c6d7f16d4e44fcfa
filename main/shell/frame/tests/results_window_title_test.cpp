// Tests of the main frame's results title and of the results dialog's start, which gives the
// frame and the dialog that title.
#include "main/shell/frame/results_window_title.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <memory>
#include <string>

#include "jobs/dialogs/tests/test_application.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/site_record.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

// Checks how a results title is built from a mode and the context's data path, and when ReadData
// puts it on the windows. The fixture starts one Qt test application for the whole suite, since
// the second test creates widgets. Both tests set the data path first, because the title is
// derived from it.
class ResultsWindowTitleTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// The folder is dropped and the file name put in capitals, so "/data/run01.cdf" ends the title as
// "RUN01.CDF". Modes outside 0 to 4, here 5 and -1, give a title with no mode part.
TEST_F(ResultsWindowTitleTest, TheTitleNamesTheModeAndTheResult) {
  set_context_path(context().data_path, "/data/run01.cdf");
  struct Case {
    int mode;
    const char* title;
  } cases[] = {
      {0, "DEBUG-KELVO Chromatogram - Target Mode - RUN01.CDF"},
      {1, "DEBUG-KELVO Chromatogram - Component Mode - RUN01.CDF"},
      {2, "DEBUG-KELVO Chromatogram - No Chromatogram Mode - RUN01.CDF"},
      {3, "DEBUG-KELVO Chromatogram - Manual Mode - RUN01.CDF"},
      {4, "DEBUG-KELVO Results - RUN01.CDF"},
      {5, "DEBUG-KELVO - RUN01.CDF"},
      {-1, "DEBUG-KELVO - RUN01.CDF"},
  };
  for (const Case& c : cases) EXPECT_EQ(results_window_title(c.mode, context()), c.title);
}

TEST_F(ResultsWindowTitleTest, TheResultsDialogsStartTitlesTheFrameAndTheDialog) {
  set_context_path(context().data_path, "/data/RUN02.D/DATA.MS");
  const std::string expected = results_window_title(kResultsTitleMode, context());
  // ReadData is handed the dialog but not the frame, so the frame must exist before the call to
  // get its title.
  auto frame = std::make_unique<MainFrame>(AnalysisRunner{});
  QDialog dialog;
  struct Case {
    const char* name;
    std::string site_record;
    int result;
    bool titled;
  } cases[] = {
      {"a short site record", std::string(10, '\0'), -1, false},
      {"a site record", std::string(kSiteRecordSize, '\0'), 1, true},
  };
  // A record of 10 bytes returns -1 and leaves both titles alone; one of kSiteRecordSize bytes is
  // accepted even when all are zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both titles are reset in each round, so a title left from an earlier case cannot satisfy the
    // check.
    frame->setWindowTitle(QStringLiteral("before"));
    dialog.setWindowTitle(QStringLiteral("before"));
    const std::string site = dir.write("dazido.dat", c.site_record);
    EXPECT_EQ(ReadData(&dialog, 1059, 1089, kReadDataOpenResults, site), c.result);
    const QString title =
        c.titled ? QString::fromLatin1(expected.c_str()) : QStringLiteral("before");
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_EQ(dialog.windowTitle(), title);
  }
}

}  // namespace
