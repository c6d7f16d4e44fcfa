// Every enabled command of the frame's menu over an analysed data window does something a user
// can see: a dialog, a message, another picture, a changed setting or file, or a changed mode.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "main/engine/analysis_settings.h"
#include "main/shell/tests/test_application.h"
#include "main/window/tests/program_frame.h"
#include "tools/example/example_run.h"

namespace {

// Commands that close the data window or leave the program; their own tests drive them.
const std::set<int> kClosingCommands = {157, 234, 259, 275, 277};
// Commands whose effect this walk cannot see: the help window (153, 154) and the font chooser
// (26) open outside the modal dialogs it watches, and Arrange Icons (258) has no minimised
// window to arrange. Open, Active Window and New Window (1218, 274, 278) wait for the Select
// Data File dialog, which is not built (README).
const std::set<int> kUnseenCommands = {26, 153, 154, 258, 1218, 274, 278};

// What a command may change that a user sees or finds.
struct Traces {
  QImage picture;
  std::map<std::string, std::string> files;  // name and contents of every file in the folder
  std::string modes;                         // the data set's display switches
  std::size_t dialogs = 0;
  std::map<int, bool> checks;  // the checked items of the menu
};

std::string modes_of(const PlotView& view) {
  const DisplayState& d = *view.display;
  std::string modes;
  for (std::int32_t flag : {d.tic_chart,
                            d.target,
                            d.target_only,
                            d.manual_mode,
                            d.show_component,
                            d.all_components,
                            d.coloured_selection,
                            d.show_mouse_position,
                            d.position_on_top,
                            d.line_thickness,
                            d.automatic_rescale,
                            d.use_uncertain_peaks,
                            d.manual_kind,
                            d.undocked,
                            view.log_scale,
                            view.same_time_scale,
                            view.zoom_level,
                            view.upper_view->log_scale,
                            view.upper_view->freeze_mz,
                            view.upper_view->freeze_abundance,
                            view.lower_view->freeze_abundance,
                            view.profile_view->log_scale,
                            view.profile_view->show_component,
                            view.upper_view->show_mouse_position})
    modes += std::to_string(flag) + ' ';
  return modes;
}

class FrameMenuWalkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  Traces traces(testing_support::ProgramFrame& program) {
    Traces t;
    program.frame().repaint();
    t.picture = program.frame().grab().toImage();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        t.files[entry.path().string()] =
            dir.read(entry.path().lexically_relative(dir.path()).string());
    if (PlotView* view = active_window_view(active_data_window())) t.modes = modes_of(*view);
    t.dialogs = program.dialogs_seen().size();
    for (QAction* action : program.frame().menuBar()->findChildren<QAction*>())
      if (action->isCheckable()) t.checks[action->data().toInt()] = action->isChecked();
    return t;
  }

  testing_support::TempDir dir;
};

TEST_F(FrameMenuWalkTest, NoEnabledCommandOfTheFrameMenuDoesNothing) {
  testing_support::ProgramFrame program(dir);
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nLIB=" +
                              dir.write("targets.msl", example_library_text(example_compounds())) +
                              "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\nINFILE=0\r\n");
  dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
  load_analysis_settings("DA-ZIDO PARMS");
  AnalysisContext& master = engine_state().context;
  set_context_path(master.data_path, dir.file("EXAMPLE.D/DATA.MS").c_str());
  master.settings.preprocessing_needed = 1;
  ASSERT_TRUE(program.make_compound_file());
  ASSERT_NE(program.open(1200, 900), nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});

  std::set<int> walked;
  for (QAction* action : program.frame().menuBar()->findChildren<QAction*>()) {
    const int id = action->data().toInt();
    if (action->menu() != nullptr || id == 0 || kClosingCommands.contains(id) ||
        kUnseenCommands.contains(id))
      continue;
    if (!action->isEnabled() || walked.contains(id)) continue;
    walked.insert(id);
    SCOPED_TRACE(id);
    const Traces before = traces(program);
    action->trigger();
    ASSERT_NE(active_data_window(), nullptr);
    const Traces after = traces(program);
    EXPECT_TRUE(after.dialogs != before.dialogs || after.picture != before.picture ||
                after.files != before.files || after.modes != before.modes ||
                after.checks != before.checks)
        << action->text().toStdString() << " is enabled and does nothing";
  }
  EXPECT_GE(walked.size(), 20u);  // the walk reached the menu
  for (int id : kCommandsAwaitingTheirFeature) EXPECT_FALSE(walked.contains(id)) << id;
}

}  // namespace
