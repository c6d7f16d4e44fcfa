// The Library window in the program's frame on the real GC01 run analysed with the MassBank
// library: "&Build One Library..." on an empty target, the component added as a new compound.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/dialogs/choice_dialogs.h"
#include "main/libraries/dialogs/library_window_dialog.h"
#include "main/window/library_commands.h"
#include "main/window/tests/program_frame.h"

namespace library_window_real_test {

// Drives one full pass through the Library window and checks its effects both on screen and on
// disk. The fixture starts the Qt application once for the suite and gives each test its own
// directory, which holds the program's files, the library and its CID. The test's steps build on
// each other: the run is analysed, the setting names the target, the window opens on it, one
// record is added, then many. The file contents and counter read after the first add are the
// baseline for the later checks.
class LibraryWindowRealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  testing_support::TempDir dir;
};

TEST_F(LibraryWindowRealTest, AddsTheComponentAsANewCompoundToAnEmptyLibrary) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = program.analyse_real_run(testing_support::kRealRuns[0]);
  // A null view means that the real run could not be analysed here, so the test is skipped, not
  // failed.
  if (view == nullptr) GTEST_SKIP() << "no test data";
  const std::string library = dir.write("built.MSL", "");
  // The setting has to be written before the command is triggered, because the window takes its
  // target library from it on opening.
  write_string_setting(engine_context().ini_file, "LIBRARY STUDIO", "TARGET LIBRARY",
                       library.c_str());
  QAction* build = program.action(kCommandBuildOneLibrary);
  ASSERT_NE(build, nullptr);
  ASSERT_TRUE(build->isEnabled());
  build->trigger();
  LibraryWindowDialog* window = shown_library_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "ADDELTOLIB");
  auto* add = find_control_as<QPushButton>(window, kAddButton);
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->text().startsWith("&Add: [")) << add->text().toStdString();
  ASSERT_TRUE(add->isEnabled());

  // The answer is registered before the click, since the choice dialog opens and is answered while
  // the click is still being handled.
  program.answer("ADDINGCHOICE1", [](QDialog& dialog) {
    QTest::mouseClick(find_control(&dialog, kChoiceCompoundButton), Qt::LeftButton);
  });
  QTest::mouseClick(add, Qt::LeftButton);
  const std::string bytes = dir.read("built.MSL");
  // rfind with position 0 can match only at the start, so this is a "starts with" check: 0 on a
  // match, npos otherwise.
  ASSERT_EQ(bytes.rfind("NAME:", 0), 0u) << bytes;
  EXPECT_EQ(bytes.find("NAME:", 1), std::string::npos);  // one record
  EXPECT_NE(bytes.find("COMMENT: "), std::string::npos);
  const std::string cid = dir.read("built.CID");
  EXPECT_EQ(cid.rfind("|C", 0), 0u) << cid;
  EXPECT_EQ(cid.find("|C", 1), std::string::npos);
  auto* counter = find_control_as<QLabel>(window, kSlotControlIds[kTargetSlot].counter);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->text(), "#1 of 1");
  testing_support::save_screenshot(*window, "ADDELTOLIB");

  // A double click only selects.
  auto* list = find_control_as<QListView>(window, kSlotControlIds[kTargetSlot].list);
  const QRect first = list->visualRect(list->model()->index(0, 0));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
  QCoreApplication::processEvents();
  // The last dialog seen is still the one from Add, so the double click opened no other.
  EXPECT_EQ(program.dialogs_seen().back(), "ADDINGCHOICE1");

  // "&Add All..." cancelled leaves list and counter; confirmed, it adds the result's spectra and
  // the CID is rebuilt with them.
  auto* add_all = find_control_as<QPushButton>(window, kAddAllButton);
  ASSERT_TRUE(add_all->isEnabled());
  program.answer("CSpcToLib", [](QDialog& dialog) { dialog.reject(); });
  QTest::mouseClick(add_all, Qt::LeftButton);
  EXPECT_EQ(dir.read("built.MSL"), bytes);
  EXPECT_EQ(counter->text(), "#1 of 1");
  program.answer("CSpcToLib", [](QDialog& dialog) { dialog.accept(); });
  QTest::mouseClick(add_all, Qt::LeftButton);
  const LibrarySlot& slot = *view->library_slots[kTargetSlot];
  EXPECT_GT(slot.record_count, 1);
  EXPECT_EQ(list->model()->rowCount(), slot.record_count);
  const std::string rebuilt = dir.read("built.CID");
  int cid_records = 0;
  // Stepping one past each match keeps find from returning it again: matches at 0 and 40 give
  // searches from 0, 1 and 41, and a count of 2.
  for (std::size_t at = 0; (at = rebuilt.find("|C", at)) != std::string::npos; ++at) ++cid_records;
  EXPECT_GT(cid_records, 1);

  QTest::mouseClick(find_control(window, kExitButton), Qt::LeftButton);
  EXPECT_EQ(shown_library_window(), nullptr);
}

}  // namespace library_window_real_test
