// The engine's view of the shell: automation keys, the previous result's m/z, result picking,
// the progress window and recent files.
#include "main/engine/context/shell_services.h"

#include <chrono>
#include <memory>
#include <thread>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/support/ini_access.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/recording_ui.h"

namespace {

// These tests check what the engine asks of its surroundings: the auto-exit state, values read
// from the INI and from an earlier result file, and calls into the shell through hooks. The
// fixture supplies a private INI and a recording user interface, whose events show what would have
// reached the screen. Without hooks the engine runs headless, so two tests first call with no hook
// set and then install one to see the difference. The progress window is a single shared one that
// has to be created before it is updated and is closed by kProgressDone.
class ShellServicesTest : public EngineFixture {
 protected:
  testing_support::RecordingUi ui;
};

TEST_F(ShellServicesTest, AutoExitIsHeldByTheProcessWhateverTheIniSays) {
  EXPECT_EQ(is_auto_exit(), 0);
  write_ini("AUTOEXIT=1\r\n");  // left by another run
  EXPECT_EQ(is_auto_exit(), 0);
  set_auto_exit(true);
  write_ini("AUTOEXIT=0\r\n");  // reset by an attended start on the same INI
  EXPECT_EQ(is_auto_exit(), 1);
  set_context_path(context().ini_file, dir.file("gone/none.ini").c_str());  // no INI at all
  EXPECT_EQ(is_auto_exit(), 1);
  set_auto_exit(false);
  EXPECT_EQ(is_auto_exit(), 0);
}

TEST_F(ShellServicesTest, ChangeViewFlagIsReadAndCleared) {
  write_ini("CHANGEVIEENOW=3\r\n");
  // Taking the flag also writes 0 back to the INI, so a view change is acted on once.
  EXPECT_EQ(take_change_view_flag(), 3);
  EXPECT_EQ(take_change_view_flag(), 0);
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "CHANGEVIEENOW", ""), "0");
}

TEST_F(ShellServicesTest, ResultMaxMzComesFromThePreviousStateLine) {
  std::string filler;
  for (int i = 0; i < 10; ++i) filler += "line\n";
  // The M tag of the STATE line supplies the value, and only when high_mz_auto is set; without a
  // tag the setting of 400 stands. The lower-case "mI0" must not be read as that tag. With ten
  // other lines ahead of it the STATE line is not reached and the result is -1.
  struct Case {
    const char* name;
    int high_mz_auto;
    std::string fin;
    int expected;
  } cases[] = {
      {"auto off", 0, "STATE:|F80|W10|S12|L40|M450|D-1\n", 400},
      {"state line", 1, "STATE:|F80|W10|S12|L40|M450|D-1|mI0\n", 450},
      {"state later", 1, "x\nSTATE:|F80|M380\n", 380},
      {"no tag", 1, "STATE:|F80\n", 400},
      {"ten lines", 1, filler + "STATE:|M450\n", -1},
  };
  for (const Case& c : cases) {
    dir.write("RUN1.FIN", c.fin);
    settings().max_mz = 400;
    settings().high_mz_auto = c.high_mz_auto;
    set_context_path(context().results_path, dir.file("RUN1.FIN").c_str());
    EXPECT_EQ(read_result_max_mz(&context()), c.expected) << c.name;
  }
  set_context_path(context().results_path, dir.file("none.FIN").c_str());
  // high_mz_auto is still 1 from the last row, so it is the missing file that brings back 400
  // here.
  EXPECT_EQ(read_result_max_mz(&context()), 400);
  EXPECT_EQ(read_result_max_mz(nullptr), -1);
}

TEST_F(ShellServicesTest, PicksTheComponentFilesOfTheDataWindow) {
  // The buffer holds two slots of kPickedPathLength characters, and the second path begins exactly
  // one slot in.
  char paths[2 * kPickedPathLength] = {};
  int earlier = -1;
  EXPECT_EQ(pick_result_file(&context(), paths, &earlier), 0);  // headless: no data window

  dir.write("a.ELU", "");
  dir.write("b.elu", "");
  // Three results are offered but c has no component file, so two paths come back: a.FIN leads to
  // a.ELU and b.fin to b.elu.
  shell_hooks().data_window_results = [&](const AnalysisContext&) {
    return std::vector<DataSetResult>{
        {dir.file("a.FIN"), 5}, {dir.file("c.FIN"), 1}, {dir.file("b.fin"), 2}};
  };
  EXPECT_EQ(pick_result_file(&context(), paths, &earlier), 2);
  EXPECT_STREQ(paths, dir.file("a.ELU").c_str());
  EXPECT_STREQ(paths + kPickedPathLength, dir.file("b.elu").c_str());
  EXPECT_EQ(earlier, 1);
}

TEST_F(ShellServicesTest, ProgressWindowShowsCancelsAndCloses) {
  ProgressUserValue window = create_progress_dialog(nullptr, "Analysis", "Reading Library");
  ASSERT_NE(window, 0);
  // A second request gets the window already open, and the single open event below confirms that
  // no other was made.
  EXPECT_EQ(create_progress_dialog(nullptr, "Other", "x"), window);  // one at a time
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), 1);

  EXPECT_EQ(update_progress(window, 10, "Preprocessing"), 1);
  EXPECT_EQ(update_progress(window, 20, "Preprocessing"), 1);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressText), 1);  // shown only when it changed

  // The call returns the state before the change: cancelling was allowed at first, giving 1, and
  // was off by the second call, giving 0.
  EXPECT_EQ(enable_progress_cancel(window, 0), 1);
  EXPECT_EQ(enable_progress_cancel(window, 1), 0);
  ui->press_cancel();
  EXPECT_EQ(update_progress(window, 30, "Preprocessing"), 0);

  // The 0 is the cancel pressed above, still in force as the window closes.
  EXPECT_EQ(update_progress(window, kProgressDone, "Done"), 0);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressClose), 1);
  // Updating a closed window returns 1, the answer for carrying on, so a late update is not taken
  // for a cancel.
  EXPECT_EQ(update_progress(window, 40, "late"), 1);  // the window is gone
  EXPECT_EQ(enable_progress_cancel(window, 1), -1);
}

TEST_F(ShellServicesTest, ProgressCapsThePercentShown) {
  ProgressUserValue window = create_progress_dialog(nullptr, "c", "t");
  // 100 is an ordinary percentage and leaves the window open; kProgressDone is what closes it.
  update_progress(window, 100, "t");
  ASSERT_FALSE(ui->events.empty());
  EXPECT_EQ(ui->events.back().kind, platform::UiEvent::ProgressPercent);
  EXPECT_EQ(ui->events.back().value, 100);
}

TEST_F(ShellServicesTest, PumpingWaitsWhileTheShellIsBusy) {
  std::this_thread::sleep_for(std::chrono::milliseconds(40));  // past the pump's rate limit
  shell_hooks().busy = true;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pump_messages(), 0);
  EXPECT_EQ(ui->count(platform::UiEvent::Events), 0);
  shell_hooks().busy = false;
  EXPECT_EQ(pump_messages(), 0);
  // This event would be held back if the three busy calls had counted towards the rate limit.
  EXPECT_EQ(ui->count(platform::UiEvent::Events), 1);
}

TEST_F(ShellServicesTest, RecentFileCommandsReopenTheirEntry) {
  // The file is written directly because write_ini would put the keys under another section.
  dir.write("dazido.ini", "[LIST_FILE_NAMES]\r\n01_FILE=/data/a.cdf\r\n10_FILE=/data/j.cdf\r\n");
  std::vector<std::string> reopened;
  EXPECT_EQ(open_recent_file_command(19991), 0);  // headless: no frame window
  shell_hooks().reopen_file = [&](const std::string& path) { reopened.push_back(path); };
  // Commands 19991 to 20000 stand for entries 01 to 10, so the entry is the command less 19990;
  // 19995 asks for 05_FILE, which is not in the list.
  EXPECT_EQ(open_recent_file_command(19991), 1);
  EXPECT_EQ(open_recent_file_command(20000), 1);
  EXPECT_EQ(open_recent_file_command(19995), 0);  // empty entry
  EXPECT_EQ(open_recent_file_command(19990), 0);
  EXPECT_EQ(open_recent_file_command(20001), 0);
  // The list also proves that the refused commands did not reach the hook.
  EXPECT_EQ(reopened, (std::vector<std::string>{"/data/a.cdf", "/data/j.cdf"}));
}

}  // namespace
