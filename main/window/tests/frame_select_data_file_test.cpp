// The Select Data File dialog as the program shows it, clicked and typed into: File > Open without
// a data window opens the chosen Agilent folder, and the run dialog's "GC/MS &Data ..." analyses
// the chosen netCDF file in the same window or in a new one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>

#include <string>
#include <vector>

#include "jobs/dialogs/message_box_dialogs.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/window/tests/program_frame.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kEntryList = 1012;
constexpr int kInstrumentBox = 1015;
constexpr int kOpenButton = 1;
constexpr int kNewWindowButton = 1066;
constexpr int kGc01Scans = 9865;
constexpr int kPetrolScans = 6401;

class FrameSelectDataFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

QListWidget& entry_list(QDialog& chooser) {
  return *find_control_as<QListWidget>(&chooser, kEntryList);
}

// Chooses the instrument by typing its first letter into the box, as a user does; what the box
// shows then.
QString type_instrument(QDialog& chooser, const char* letter) {
  auto* box = find_control_as<QComboBox>(&chooser, kInstrumentBox);
  box->setFocus();
  QTest::keyClicks(box, letter);
  return testing_support::painted_text(*box);
}

QRect entry_rect(QDialog& chooser, const QString& name) {
  QListWidget& list = entry_list(chooser);
  QCoreApplication::processEvents();  // a refilled list lays its items out
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text().mid(4) == name) return list.visualItemRect(list.item(row));
  ADD_FAILURE() << "no entry " << name.toStdString();
  return {};
}

void click_entry(QDialog& chooser, const QString& name) {
  QTest::mouseClick(entry_list(chooser).viewport(), Qt::LeftButton, {},
                    entry_rect(chooser, name).center());
}

// A double click as the system delivers it: a click, then the second press as a double click.
void double_click_entry(QDialog& chooser, const QString& name) {
  const QPoint at = entry_rect(chooser, name).center();
  QTest::mouseClick(entry_list(chooser).viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(entry_list(chooser).viewport(), Qt::LeftButton, {}, at);
}

void click_button(QDialog& dialog, int id) {
  auto* button = find_control_as<QAbstractButton>(&dialog, id);
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->isVisible()) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

int points_of(DataWindow* window) {
  PlotView* view = window == nullptr ? nullptr : active_window_view(window);
  return view == nullptr ? -1 : view->point_count;
}

std::string data_path_of(DataWindow* window) {
  PlotView* view = window == nullptr ? nullptr : active_window_view(window);
  return view == nullptr ? std::string() : std::string(view->context->data_path);
}

TEST_F(FrameSelectDataFileTest, OpenAndTheRunDialogTakeTheDataFilesChosen) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  const testing_support::RealRun& petrol = testing_support::kRealRuns[1];
  struct Case {
    const char* button_name;
    int button;
    int windows;
    std::vector<QString> dialogs;  // those "GC/MS &Data ..." opens
  } cases[] = {
      {"&Open", kOpenButton, 1, {"COpenDirFiles", "MyMsgBox"}},
      {"Open in &New Window", kNewWindowButton, 2, {"COpenDirFiles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button_name);
    testing_support::TempDir dir;
    testing_support::ProgramFrame program(dir);
    // The netCDF copy is the last data file; the Agilent copy lies beside it with the result of
    // an earlier analysis, which the question asks about when the run replaces it.
    if (!program.copy_real_run(petrol.source, petrol.copy, petrol.type))
      GTEST_SKIP() << "no test data";
    std::string bytes;
    ASSERT_TRUE(platform::read_whole_file(*testing_support::test_data_path(gc01.source), bytes));
    dir.write("RUN.D/DATA.MS", bytes);
    dir.write("RUN.FIN", "an earlier result\r\n");
    program.show(1200, 900);

    // File > Open: the Agilent type and a double click on its folder.
    QString instrument;
    program.answer("COpenDirFiles", [&](QDialog& chooser) {
      instrument = type_instrument(chooser, "A");
      double_click_entry(chooser, "RUN.D");
    });
    program.action(kCommandOpen)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(instrument, "Agilent ChemStation(*.D)");
    DataWindow* first = active_data_window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(data_path_of(first), dir.file("RUN.D/DATA.MS"));
    EXPECT_EQ(points_of(first), kGc01Scans);

    // Analyze, "GC/MS &Data ...", the netCDF type and the copy, opened by the case's button.
    bool offered = false;
    std::vector<QString> seen;
    QString question_title;
    program.answer("STARTANALYZE", [&](QDialog& run) {
      // The frame's driver is answering the run dialog, and a timer does not fire inside its own
      // event: the dialogs that "GC/MS &Data ..." opens are answered by a driver of their own.
      ModalDriver inner;
      inner.actions["COpenDirFiles"] = [&](QDialog& chooser) {
        offered = find_control(&chooser, kNewWindowButton)->isVisible();
        EXPECT_EQ(type_instrument(chooser, "N"), "NetCDF (*.CDF)");
        click_entry(chooser, petrol.copy);
        click_button(chooser, c.button);
      };
      inner.actions["MyMsgBox"] = [&](QDialog& question) {
        question_title = question.windowTitle();
        testing_support::save_screenshot(question, "MyMsgBox");
        click_button(question, kMessageBoxCancel);  // "Keep"
      };
      click_button(run, kRunChooseData);
      seen = inner.seen;
      click_button(run, kRunAnswer);
      if (run.isVisible()) run.reject();  // the inputs were refused
    });
    program.dialogs().seen.clear();
    program.action(kCommandAnalyzeRoad)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(offered) << "a free slot offers the new window";
    EXPECT_EQ(program.dialogs_seen(), std::vector<QString>{"STARTANALYZE"});
    EXPECT_EQ(seen, c.dialogs);
    if (c.button == kOpenButton)
      EXPECT_TRUE(question_title.endsWith("RUN.D")) << question_title.toStdString();
    EXPECT_TRUE(platform::file_exists(dir.file("RUN.FIN"))) << "the result was kept";
    EXPECT_TRUE(platform::file_exists(dir.file("petrol.FIN"))) << "the run's result";
    EXPECT_EQ(program.frame().findChild<QMdiArea*>()->subWindowList().size(), c.windows);
    DataWindow* analysed = c.windows == 1 ? first : data_window_in_slot(1);
    EXPECT_EQ(data_path_of(analysed), dir.file(petrol.copy));
    EXPECT_EQ(points_of(analysed), kPetrolScans);
    if (c.windows == 2) {
      EXPECT_EQ(data_path_of(first), dir.file("RUN.D/DATA.MS"));
      EXPECT_EQ(points_of(first), kGc01Scans);
    }
  }
}

}  // namespace
