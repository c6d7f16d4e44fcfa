// The File menu's "Add Recent Files" on real runs: a further data set added from the list while a
// data window is open, and what two data sets make possible.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <string>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/shell/files/recent_files.h"
#include "main/window/tests/program_frame.h"
#include "platform/files.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kCommandSameTimeScale = 271;

class FrameRecentFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  testing_support::TempDir dir;
};

// The entry of the popup that names the path; null when none does.
QAction* entry_of(QMenu& popup, const std::string& path) {
  for (QAction* entry : popup.actions())
    if (entry->text().endsWith(QString::fromStdString(path))) return entry;
  return nullptr;
}

TEST_F(FrameRecentFilesTest, AddRecentFilesAddsTheEntryAsASecondDataSetForTheSameTimeScale) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  const testing_support::RealRun& petrol = testing_support::kRealRuns[1];
  testing_support::ProgramFrame program(dir);
  const auto petrol_source = testing_support::test_data_path(petrol.source);
  std::string bytes;
  if (!petrol_source || !platform::read_whole_file(*petrol_source, bytes) ||
      !program.copy_real_run(gc01.source, gc01.copy, gc01.type))
    GTEST_SKIP() << "no test data";
  const std::string petrol_copy = dir.write(petrol.copy, bytes);

  ASSERT_NE(program.open(1200, 900), nullptr);
  program.frame().recent_files().add(petrol_copy, dir.file("dazido.ini").c_str(),
                                     kRecentFilesSection);
  auto* popup = program.frame().menuBar()->findChild<QMenu*>(kAddRecentMenuName);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->menuAction()->isEnabled());
  EXPECT_FALSE(program.action(kCommandSameTimeScale)->isEnabled());  // one data set

  QAction* entry = entry_of(*popup, petrol_copy);
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  ASSERT_EQ(count_all_data_sets(), 2);
  DataWindow* window = active_data_window();
  ASSERT_NE(window, nullptr);
  PlotView* sets[] = {data_set_view(window, 0), data_set_view(window, 1)};
  ASSERT_TRUE(sets[0] != nullptr && sets[1] != nullptr);
  EXPECT_EQ(std::string(sets[0]->context->data_path), dir.file(gc01.copy));
  EXPECT_EQ(std::string(sets[1]->context->data_path), petrol_copy);
  // Both data sets fill the window's two slots: nothing more can be added.
  EXPECT_FALSE(popup->menuAction()->isEnabled());

  QAction* same_time_scale = program.action(kCommandSameTimeScale);
  ASSERT_TRUE(same_time_scale->isEnabled());
  same_time_scale->trigger();
  EXPECT_TRUE(same_time_scale->isChecked());
  // Both time axes run from the earlier start to the later end of the two runs.
  const double from = std::min(sets[0]->header->first_scan_time, sets[1]->header->first_scan_time);
  const double to = std::max(sets[0]->header->last_scan_time, sets[1]->header->last_scan_time);
  EXPECT_NE(sets[0]->header->last_scan_time, sets[1]->header->last_scan_time);
  for (PlotView* view : sets) {
    EXPECT_EQ(view->same_time_scale, 1);
    EXPECT_DOUBLE_EQ(view->zoom[0].time_from, from);
    EXPECT_DOUBLE_EQ(view->zoom[0].time_to, to);
  }
}

}  // namespace
