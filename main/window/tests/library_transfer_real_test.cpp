// Library Transfer in the program's frame on the real GC01 run analysed with the MassBank
// library: a copy of that library as the source beside a target built from the run, the spectra
// of one compound picked and transferred, and the manual cursor over the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/manual/manual_cursors.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/dialogs/choice_dialogs.h"
#include "main/libraries/dialogs/library_transfer_dialog.h"
#include "main/libraries/records/library_record.h"
#include "main/libraries/tests/massbank_compound.h"
#include "main/window/tests/program_frame.h"

namespace library_transfer_real_test {

using massbank_compound::compound_of;
using massbank_compound::kCompound;
using massbank_compound::kCompoundSpectra;

int records_in(const std::string& library) {
  int count = 0;
  for (std::size_t at = library.find("NAME:"); at != std::string::npos;
       at = library.find("\nNAME:", at + 1))
    ++count;
  return count;
}

class LibraryTransferRealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  testing_support::TempDir dir;
};

TEST_F(LibraryTransferRealTest, TransfersTheSpectraOfOneCompoundBesideTheRunsOwnLibrary) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = program.analyse_real_run(testing_support::kRealRuns[0]);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  const std::string source = dir.write("MassBankCopy.MSL", dir.read("massbank.msl"));
  ASSERT_EQ(rebuild_cid_file(source, ""), kRebuildDone);
  const std::string target = dir.write("GC01LIB.MSL", "");
  const char* ini = engine_context().ini_file;
  write_string_setting(ini, "LIBRARY STUDIO", "TARGET LIBRARY", target.c_str());
  write_string_setting(ini, "LIBRARY STUDIO", "SOURCE LIBRARY", source.c_str());

  QAction* open = program.action(kCommandLibraryTransfer);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  LibraryTransferDialog* dialog = shown_library_transfer();
  ASSERT_NE(dialog, nullptr);
  // One library dialog at a time: both commands wait until it closes.
  EXPECT_FALSE(open->isEnabled());
  EXPECT_FALSE(program.action(kCommandBuildOneLibrary)->isEnabled());

  // The run's component becomes the target's first record.
  program.answer("ADDINGCHOICE1", [](QDialog& choice) {
    QTest::mouseClick(find_control(&choice, kChoiceCompoundButton), Qt::LeftButton);
  });
  auto* add = find_control_as<QPushButton>(dialog, kAddButton);
  ASSERT_TRUE(add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  const std::string built = dir.read("GC01LIB.MSL");
  ASSERT_EQ(records_in(built), 1) << built;

  // The compound's spectra picked in the source list as a user does, with Ctrl.
  auto* list = find_control_as<QListView>(dialog, kSlotControlIds[kSourceSlot].list);
  const LibrarySlot& from = *view->library_slots[kSourceSlot];
  const std::vector<int>& order = dialog->widgets().records[kSourceSlot].records;
  std::ifstream file(source, std::ios::binary);
  int picked = 0;
  for (int row = 0; row < static_cast<int>(order.size()); ++row) {
    const auto text = read_record_text(file, from.positions, from.record_count, order[row]);
    if (!text || text->find(kCompound) == std::string::npos) continue;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(index).center());
    ++picked;
  }
  ASSERT_EQ(picked, kCompoundSpectra);
  ASSERT_EQ(list->selectionModel()->selectedRows().size(), kCompoundSpectra);
  QTest::mouseClick(find_control(dialog, kTransferButton), Qt::LeftButton);

  const std::string after = dir.read("GC01LIB.MSL");
  EXPECT_EQ(after.rfind(built, 0), 0u);  // appended behind the run's record
  EXPECT_EQ(records_in(after), 1 + kCompoundSpectra);
  EXPECT_EQ(view->library_slots[kTargetSlot]->record_count, 1 + kCompoundSpectra);
  const CidRecord listed = compound_of(dir.file("MassBankCopy.CID"));
  const CidRecord gained = compound_of(dir.file("GC01LIB.CID"));
  ASSERT_FALSE(listed.names.empty());
  EXPECT_EQ(gained.id, kCompound);
  EXPECT_EQ(std::set<std::string>(gained.names.begin(), gained.names.end()),
            std::set<std::string>(listed.names.begin(), listed.names.end()));
  const std::string cid = dir.read("GC01LIB.CID");
  int records = 0;
  for (std::size_t at = cid.find("|C"); at != std::string::npos; at = cid.find("|C", at + 1))
    ++records;
  EXPECT_EQ(records, 2);  // the run's compound and the transferred one
  EXPECT_EQ(find_control_as<QLabel>(dialog, kSlotControlIds[kTargetSlot].counter)->text(),
            "#0 of 12");
  testing_support::save_screenshot(*dialog, "EDTWOLIB");

  // In manual mode the panes show the marking cursor over the band, but the arrow while the
  // pointer stands over the dialog.
  auto* window = static_cast<DataWindow*>(view->data_window);
  PaneWidget* panes = window->panes();
  view->display->manual_mode = 1;
  view->display->mark_band = {10, 10, 200, 40};
  const ViewPoint in_band{20, 20};
  struct Case {
    QPoint pointer;
    bool arrow;
  } cases[] = {{panes->mapToGlobal(QPoint(20, 20)), false},
               {dialog->frameGeometry().center(), true}};
  for (const Case& c : cases) {
    QCursor::setPos(c.pointer);
    panes->unsetCursor();
    drag_with_cursor(window, in_band, kCursorFollowMouse, *view);
    EXPECT_EQ(panes->cursor().shape() == Qt::ArrowCursor, c.arrow) << c.arrow;
  }
  view->display->manual_mode = 0;

  QTest::mouseClick(find_control(dialog, kExitButton), Qt::LeftButton);
  EXPECT_EQ(shown_library_transfer(), nullptr);
  EXPECT_TRUE(open->isEnabled());
}

}  // namespace library_transfer_real_test
