// The Settings command of a data window on a real run, driven as a user drives it: a field of the
// "Analysis Settings" dialog changed, Save pressed, and the question whether to analyse again
// answered; the result files and the data set's settings afterwards.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/engine/context/analysis_settings.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/settings/settings_page.h"
#include "main/window/tests/program_frame.h"
#include "platform/profile.h"

namespace {

constexpr int kSettingsTabs = 1071;
constexpr int kSaveButton = 1;
constexpr int kDeconvolutionPage = 2;
constexpr int kComponentWidthField = 1120;
constexpr const char* kReanalyzeText = "Parameters of analysis have been changed. Reanalyze?";

// The "S" field of the run header (the STATE line at the top of the .FIN): the component width
// the run was made with; -1 without one.
int run_width(const std::string& results) {
  const std::size_t state = results.find("STATE:");
  if (state == std::string::npos) return -1;
  const std::size_t field = results.find("|S", state);
  if (field == std::string::npos || field > results.find('\n', state)) return -1;
  return std::atoi(results.c_str() + field + 2);
}

class FrameSettingsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Settings from the frame's menu: the Deconv. tab clicked, the component width typed into its
  // field and Save pressed; the question that follows is answered with `answer`. The questions
  // shown, by their text.
  std::vector<QString> change_width(testing_support::ProgramFrame& program, const char* width,
                                    QMessageBox::StandardButton answer) {
    std::vector<QString> questions;
    ModalDriver& dialogs = program.dialogs();
    dialogs.seen.clear();
    dialogs.actions["T_SETTING"] = [width](QDialog& shown) {
      auto& dialog = static_cast<SettingsDialog&>(shown);
      auto* tabs = find_control_as<QTabWidget>(&dialog, kSettingsTabs);
      ASSERT_NE(tabs, nullptr);
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kDeconvolutionPage).center());
      ASSERT_EQ(dialog.shown_page(), kDeconvolutionPage);
      auto* field =
          find_control_as<QLineEdit>(dialog.page(kDeconvolutionPage), kComponentWidthField);
      ASSERT_NE(field, nullptr);
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, width);
      QTest::mouseClick(find_control_as<QPushButton>(&dialog, kSaveButton), Qt::LeftButton);
    };
    dialogs.actions[""] = [&questions, answer](QDialog& shown) {
      auto* box = qobject_cast<QMessageBox*>(&shown);
      ASSERT_NE(box, nullptr);
      questions.push_back(box->text());
      for (QAbstractButton* button : box->buttons())
        if (box->standardButton(button) == answer) return QTest::mouseClick(button, Qt::LeftButton);
      box->reject();
    };
    program.action(kCommandSettingsRoad)->trigger();
    dialogs.actions.clear();
    return questions;
  }

  testing_support::TempDir dir;
};

TEST_F(FrameSettingsRoadTest, ASavedComponentWidthAsksToAnalyseAgainAndYesRunsWithIt) {
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type)) GTEST_SKIP() << "no test data";
  // The low m/z is taken as found in the run, as the settings dialog shows it for an INI without
  // the key: only the width changes.
  platform::profile_write_string(dir.file("dazido.ini"), "DA-ZIDO PARMS", "LOWMZAUTO", "1");
  load_analysis_settings("DA-ZIDO PARMS");
  PlotView* view = program.open(1200, 900);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  const std::string first = dir.read("GC01.FIN");
  const std::string components = dir.read("GC01.ELU");
  ASSERT_EQ(run_width(first), 12);

  // No: the results of width 12 stay as they are, and the data set keeps the width saved.
  EXPECT_EQ(change_width(program, "17", QMessageBox::No), std::vector<QString>{kReanalyzeText});
  view = active_window_view(active_data_window());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->context->settings.peak_width, 17);
  EXPECT_TRUE(dir.read("GC01.FIN") == first);
  EXPECT_TRUE(dir.read("GC01.ELU") == components);

  // Yes: the run is made again with the new width, without the run dialog.
  EXPECT_EQ(change_width(program, "20", QMessageBox::Yes), std::vector<QString>{kReanalyzeText});
  EXPECT_EQ(std::count(program.dialogs().seen.begin(), program.dialogs().seen.end(),
                       QString("STARTANALYZE")),
            0);
  view = active_window_view(active_data_window());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->context->settings.peak_width, 20);
  EXPECT_EQ(run_width(dir.read("GC01.FIN")), 20);
  EXPECT_FALSE(dir.read("GC01.ELU") == components);
}

}  // namespace
