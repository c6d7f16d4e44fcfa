// Tests of the Analyze and Settings commands of a data set with the real engine on copies of the
// example run: the run dialog's answers, failed runs, new windows and the settings' reloads.
#include "main/window/analysis_roads.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/settings/settings_page.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "main/window/window_commands.h"

namespace {

constexpr int kSettingsTabs = 1071;
constexpr int kSaveButton = 1;
constexpr int kInstrumentPage = 1;
constexpr int kDeconvolutionPage = 2;
constexpr int kLowMzField = 1118;
constexpr int kLowMzAuto = 1405;
constexpr int kComponentWidthField = 1120;

class AnalysisRoadsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    analyse_example();
    // The run dialog asks for the library's compound file.
    ASSERT_GE(rebuild_cid_file(master().lib_path, ""), 0);
    install_window_commands();
    view = open_view();
    ASSERT_NE(view, nullptr);
    first_path = view->context->data_path;
    results_time = std::filesystem::last_write_time(view->context->results_path);
  }
  void TearDown() override {
    reset_report_printing();
    WindowFixture::TearDown();
  }
  // The run dialog takes `path` as its data file (none: keeps it) and is answered `answer`.
  void answer_run_dialog(int answer, const std::string& path = {}) {
    driver.actions["STARTANALYZE"] = [this, answer, path](QDialog& dialog) {
      if (!path.empty()) set_context_path(master().data_path, path.c_str());
      if (auto* button = find_control_as<QAbstractButton>(&dialog, answer)) button->click();
      if (dialog.isVisible()) dialog.reject();  // the inputs were refused
    };
  }
  std::string copy_of_example(const std::string& name) {
    dir.write(name, example_data_file(example_compounds()));
    return dir.file(name);
  }
  // The analyses run so far: their progress windows carry the analysis caption.
  int runs() const {
    return static_cast<int>(
        std::count_if(ui->events.begin(), ui->events.end(), [](const platform::UiEvent& event) {
          return event.kind == platform::UiEvent::ProgressOpen &&
                 event.caption.starts_with("KELVO:");
        }));
  }

  ModalDriver driver;
  PlotView* view = nullptr;
  std::string first_path;
  std::filesystem::file_time_type results_time;
};

TEST_F(AnalysisRoadsTest, CancelInTheRunDialogAnalysesNothingAndKeepsTheDataFile) {
  answer_run_dialog(kCancelAnswer, copy_of_example("OTHER.D/DATA.MS"));
  const int before = runs();
  analysis_window_command(kCommandAnalyzeRoad, 0, view);
  EXPECT_EQ(driver.seen, std::vector<QString>{"STARTANALYZE"});
  EXPECT_EQ(runs(), before);
  EXPECT_EQ(std::string(view->context->data_path), first_path);
  EXPECT_EQ(std::filesystem::last_write_time(view->context->results_path), results_time);
  EXPECT_EQ(view->busy, 0);
}

TEST_F(AnalysisRoadsTest, AnotherFileWithAFreeSlotOpensInASecondWindow) {
  const std::string other = copy_of_example("OTHER.D/DATA.MS");
  answer_run_dialog(kRunAnswer, other);
  analysis_window_command(kCommandAnalyzeRoad, 0, view);
  EXPECT_EQ(count_all_data_sets(), 2);
  EXPECT_EQ(std::string(view->context->data_path), first_path);
  DataWindow* second = data_window_in_slot(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(active_window_view(second)->context->data_path), other);
}

// The run dialog's "GC/MS &Data ..." offers a new window while a slot is free, and the answer the
// user leaves in the data-file dialog decides where the new file is analysed.
TEST_F(AnalysisRoadsTest, TheDataFileDialogsWindowChoiceDecidesWhereTheRunShows) {
  const std::string other = copy_of_example("OTHER.D/DATA.MS");
  struct Case {
    const char* name;
    int answer;  // the new-window choice the user leaves
    int windows;
    std::string first_view;  // the data file the first window shows after the run
  } cases[] = {
      {"Open", 0, 1, other},
      {"Open in New Window", 1, 2, first_path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> offered;
    install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int* choice) {
      offered.push_back(*choice);
      *path = other;
      *type = 0;
      *choice = c.answer;
      return 1;
    });
    driver.actions["STARTANALYZE"] = [](QDialog& dialog) {
      find_control_as<QAbstractButton>(&dialog, kRunChooseData)->click();
      find_control_as<QAbstractButton>(&dialog, kRunAnswer)->click();
      if (dialog.isVisible()) dialog.reject();  // the inputs were refused
    };
    analysis_window_command(kCommandAnalyzeRoad, 0, view);
    install_data_file_dialog({});
    EXPECT_EQ(offered, std::vector<int>{1});
    EXPECT_EQ(area->subWindowList().size(), c.windows);
    EXPECT_EQ(std::string(view->context->data_path), c.first_view);
    if (c.windows == 2) {
      DataWindow* second = data_window_in_slot(1);
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(std::string(active_window_view(second)->context->data_path), other);
    }
    for (QMdiSubWindow* window : area->subWindowList())
      if (window != view->data_window) delete window;
    set_context_path(view->context->data_path, first_path.c_str());
  }
}

TEST_F(AnalysisRoadsTest, AFailedRunKeepsTheOldFileAndShowsItsCode) {
  dir.write("EMPTY.D/DATA.MS", "");
  answer_run_dialog(kRunAnswer, dir.file("EMPTY.D/DATA.MS"));
  ui->events.clear();
  analysis_window_command(kCommandAnalyzeRoad, 0, view);
  EXPECT_EQ(std::string(view->context->data_path), first_path);
  EXPECT_EQ(count_all_data_sets(), 1);
  bool shown = false;
  for (const platform::UiEvent& event : ui->events)
    shown = shown ||
            (event.kind == platform::UiEvent::Message && event.caption == kAnalysisFailedCaption);
  EXPECT_TRUE(shown);
  EXPECT_EQ(view->busy, 0);
  EXPECT_TRUE(active_data_window()->isEnabled());
}

TEST_F(AnalysisRoadsTest, AnalyzeDuringARunIsIgnored) {
  answer_run_dialog(kRunAnswer);
  view->context->progress_user_value = 1;
  const int before = runs();
  analysis_window_command(kCommandAnalyzeRoad, 0, view);
  view->context->progress_user_value = 0;
  EXPECT_TRUE(driver.seen.empty());
  EXPECT_EQ(runs(), before);
}

// After a run in its window the automatic report and the spectra printout are asked for with the
// run's code, the data set's context and its view; a cancelled run dialog asks for neither.
TEST_F(AnalysisRoadsTest, TheRunsCodeGoesToTheAutomaticReportAndPrintout) {
  struct Call {
    int result;
    const void* target;  // the context of the report, the view of the printout
  };
  std::vector<Call> reports, printouts;
  report_printing().auto_generate_report = [&](int result, QWidget*, AnalysisContext* context) {
    reports.push_back({result, context});
    return 0;
  };
  report_printing().auto_print_spectra = [&](int result, QWidget*, void* shown) {
    printouts.push_back({result, shown});
    return 0;
  };
  dir.write("EMPTY.D/DATA.MS", "");
  struct Case {
    const char* name;
    int answer;
    std::string path;  // empty: the view's own file
    int calls;
    bool succeeded;
  };
  const Case cases[] = {{"the same file", kRunAnswer, "", 1, true},
                        {"an empty data file", kRunAnswer, dir.file("EMPTY.D/DATA.MS"), 1, false},
                        {"cancelled", kCancelAnswer, "", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    printouts.clear();
    answer_run_dialog(c.answer, c.path);
    analysis_window_command(kCommandAnalyzeRoad, 0, view);
    ASSERT_EQ(static_cast<int>(reports.size()), c.calls);
    ASSERT_EQ(static_cast<int>(printouts.size()), c.calls);
    if (c.calls == 0) continue;
    EXPECT_EQ(reports[0].result == 0, c.succeeded) << reports[0].result;
    EXPECT_EQ(printouts[0].result, reports[0].result);
    EXPECT_EQ(reports[0].target, view->context);
    EXPECT_EQ(printouts[0].target, view);
  }
  EXPECT_EQ(std::string(view->context->data_path), first_path);
}

TEST_F(AnalysisRoadsTest, SettingsReloadDisplayChangesAndAskBeforeAnalysingAgain) {
  struct Case {
    const char* key;
    int page;    // the tab that holds the key's field
    int field;   // the field the value is typed into
    int unlock;  // the check box that enables the field first, 0 for none
    const char* value;
    int questions;
    bool analysed;
  };
  const Case cases[] = {{"LOMASS", kInstrumentPage, kLowMzField, kLowMzAuto, "45", 0, false},
                        {"PEAKWIDTH", kDeconvolutionPage, kComponentWidthField, 0, "17", 1, true}};
  analysis_window_command(158, 0, view);  // component mode: a reload goes on to the question
  ASSERT_EQ(view->display->target, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    driver.seen.clear();
    // The tab clicked, the value typed into its field and Save pressed, as a user does.
    driver.actions["T_SETTING"] = [&](QDialog& shown) {
      auto& dialog = static_cast<SettingsDialog&>(shown);
      QTabBar* bar = find_control_as<QTabWidget>(&dialog, kSettingsTabs)->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(c.page).center());
      ASSERT_EQ(dialog.shown_page(), c.page);
      if (c.unlock != 0)
        QTest::mouseClick(find_control_as<QAbstractButton>(dialog.page(c.page), c.unlock),
                          Qt::LeftButton);
      auto* field = find_control_as<QLineEdit>(dialog.page(c.page), c.field);
      ASSERT_TRUE(field != nullptr && field->isEnabled());
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, c.value);
      QTest::mouseClick(find_control_as<QPushButton>(&dialog, kSaveButton), Qt::LeftButton);
    };
    ui->events.clear();
    ui->answers = {platform::kAnswerYes};
    analysis_window_command(kCommandSettingsRoad, 0, view);
    EXPECT_EQ(ui->count(platform::UiEvent::Question), c.questions);
    EXPECT_EQ(runs() > 0, c.analysed);
    EXPECT_EQ(std::to_string(c.key[0] == 'L' ? view->context->settings.low_mz
                                             : view->context->settings.peak_width),
              c.value);
    // A run asked for by the settings shows no run dialog.
    EXPECT_EQ(std::count(driver.seen.begin(), driver.seen.end(), QString("STARTANALYZE")), 0);
  }
}

TEST_F(AnalysisRoadsTest, AChangedDataFileTypeInTheSettingsOpensAFileOfIt) {
  driver.actions["T_SETTING"] = [&](QDialog& dialog) {
    platform::profile_write_string(ini, "DA-ZIDO PARMS", "INFILE", "2");
    dialog.done(QDialog::Accepted);
  };
  int dialogs = 0;
  int offered_type = -1;
  install_data_file_dialog([&](void*, std::string*, const char*, int* type, int*) {
    ++dialogs;
    offered_type = *type;
    return 0;
  });
  ui->events.clear();
  analysis_window_command(kCommandSettingsRoad, 0, view);
  install_data_file_dialog({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(offered_type, 2);
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 0);
  EXPECT_EQ(std::string(view->context->data_path), first_path);
}

// Open, Add and New Window with the data-file dialog answering: where the chosen file opens.
TEST_F(AnalysisRoadsTest, OpenAddAndNewWindowPutTheChosenFileWhereTheyShould) {
  const std::string other = copy_of_example("OTHER.D/DATA.MS");
  struct Case {
    const char* name;
    int command;
    int chosen;      // the dialog's answer
    int new_window;  // the new-window choice the user leaves, -1 as offered
    int windows;
    int data_sets;
    bool replaced;  // the first view shows the chosen file
  };
  const Case cases[] = {
      {"Open, new window offered", 1218, 1, -1, 2, 2, false},
      {"Open in the same window", 1218, 1, 0, 1, 1, true},
      {"Open cancelled", 1218, 0, -1, 1, 1, false},
      {"Add", 274, 1, -1, 1, 2, false},
      {"New Window", 278, 1, -1, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int* choice) {
      *path = other;
      *type = 0;
      if (c.new_window >= 0) *choice = c.new_window;
      return c.chosen;
    });
    analysis_window_command(c.command, 0, view);
    install_data_file_dialog({});
    EXPECT_EQ(area->subWindowList().size(), c.windows);
    EXPECT_EQ(count_all_data_sets(), c.data_sets);
    EXPECT_EQ(std::string(view->context->data_path), c.replaced ? other : first_path);
    // Back to the one data set on the first file.
    for (QMdiSubWindow* window : area->subWindowList())
      if (window != view->data_window) delete window;
    auto* first = static_cast<DataWindow*>(view->data_window);
    if (PlotView* added = data_set_view(first, 1)) close_data_set(first, added);
    set_context_path(view->context->data_path, first_path.c_str());
    area->setActiveSubWindow(first);
    first->set_active_index(0);
  }
}

}  // namespace
