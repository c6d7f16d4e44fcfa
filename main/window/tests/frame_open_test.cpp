// A data file opened from the frame while no data window shows one: the window opens on the
// file's first result line and its compound, whatever the results dialog chose before.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include <string>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/recent_files.h"
#include "main/window/tests/program_frame.h"

namespace {

// The application is started once for the suite and shared by its tests, while each test gets its
// own temporary directory. TearDown takes the dialog callback out again even when a failed ASSERT
// leaves the test early; that callback refers to locals of the test that no longer exist by then.
class FrameOpenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void TearDown() override { install_data_file_dialog({}); }

  testing_support::TempDir dir;
};

// The first two roads trigger the Open command and differ only in the no_data flag set before the
// frame is shown. The third triggers an entry of the recent files menu.
enum class Road { OpenWithoutData, OpenWithoutWindow, RecentEntry };

TEST_F(FrameOpenTest, OpeningADataFileClearsTheSelectedComponentAndHit) {
  const Road roads[] = {Road::OpenWithoutData, Road::OpenWithoutWindow, Road::RecentEntry};
  for (Road road : roads) {
    SCOPED_TRACE(static_cast<int>(road));
    testing_support::ProgramFrame program(dir);
    dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nINFILE=0\r\n");
    const std::string data = dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
    int asked = 0;
    install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int*) {
      ++asked;
      *path = data;
      *type = 0;
      return 1;
    });
    AnalysisContext& master = engine_context();
    master.selected_component = 3;  // as the results dialog left them for another file
    master.selected_hit = 2;
    shell_state().no_data = road == Road::OpenWithoutData;
    program.show(1000, 800);
    if (road == Road::RecentEntry) {
      program.frame().recent_files().add(data, master.ini_file, kRecentFilesSection);
      auto* popup = program.frame().menuBar()->findChild<QMenu*>(kOpenRecentMenuName);
      ASSERT_NE(popup, nullptr);
      ASSERT_FALSE(popup->actions().isEmpty());
      popup->actions().front()->trigger();
    } else {
      QAction* open = program.action(kCommandOpen);
      ASSERT_TRUE(open->isEnabled());
      open->trigger();
      EXPECT_EQ(asked, 1);
    }
    QCoreApplication::processEvents();
    ASSERT_NE(active_data_window(), nullptr);
    EXPECT_EQ(std::string(master.data_path), data);
    EXPECT_EQ(master.selected_component, 0);
    EXPECT_EQ(master.selected_hit, 0);
    // The callback holds references to this pass's data and asked, so it must go before they leave
    // scope.
    install_data_file_dialog({});
  }
}

}  // namespace
