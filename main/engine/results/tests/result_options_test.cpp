// The hooks around the result-file options: the deletion callback and the delete-results warning.
#include "main/engine/results/result_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/shell_services.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/recording_ui.h"

namespace {

// Runs the two option hooks against an ini file that is written anew for each case, with a
// recording user interface in place of real dialogs. The tests look at the return value, at the
// questions asked, at the keys left in the ini and at whether the run's .FIN file still exists.
// Since ini file, profile cache, recorded events and the unattended flag outlive a single case,
// the loops set or clear the ones they depend on before each call.
constexpr const char* kSection = "DA-ZIDO PARMS";

class ResultOptionsTest : public EngineFixture {
 protected:
  // The base fixture has to be set up first, as the context is used right after. The data file
  // run1.cdf gives the run its base name, to which run1.FIN belongs.
  void SetUp() override {
    EngineFixture::SetUp();
    set_context_path(context().data_path, dir.write("run1.cdf", "data").c_str());
  }
  // The default of -1 shows that a key is absent, which tells "not written" apart from a stored 0.
  int key(const char* name) { return platform::profile_read_int(ini, kSection, name, -1); }
  bool fin_exists() { return platform::file_exists(dir.file("run1.FIN")); }

  testing_support::RecordingUi ui;
};

// The question comes for YESTODELETE=1 alone. Yes returns 6, sets YESTODELETE to 0 and adds
// SHOWCLEANDIALOG=1 where that key is missing, but leaves an existing 0. No returns 7 and writes
// nothing.
TEST_F(ResultOptionsTest, ConfirmAsksOnlyWhenResultsAreDeleted) {
  struct Case {
    const char* keys;
    int answer;  // scripted; 0 for none
    int expected;
    int show_clean_dialog;
    int yes_to_delete;
  } cases[] = {
      {"", 0, 0, -1, -1},
      {"YESTODELETE=2\r\n", 0, 2, -1, 2},
      {"YESTODELETE=1\r\n", platform::kAnswerYes, 6, 1, 0},
      {"YESTODELETE=1\r\nSHOWCLEANDIALOG=0\r\n", platform::kAnswerYes, 6, 0, 0},
      {"YESTODELETE=1\r\n", platform::kAnswerNo, 7, -1, 1},
  };
  for (const Case& c : cases) {
    write_ini(c.keys);
    // The ini has just been rewritten, so values cached from the previous case must not answer the
    // next read.
    platform::profile_clear_cache();
    // Without this the count would include earlier questions, and events[0] would be that of a
    // previous case.
    ui->events.clear();
    if (c.answer != 0) ui->answers = {c.answer};
    EXPECT_EQ(confirm_delete_results_setting(nullptr, kSection, ini.c_str()), c.expected) << c.keys;
    EXPECT_EQ(ui->count(platform::UiEvent::Question), c.answer != 0 ? 1 : 0) << c.keys;
    if (c.answer != 0) {
      EXPECT_EQ(ui->events[0].caption, "KELVO: Possible problem");
      EXPECT_EQ(ui->events[0].buttons, (std::vector<std::string>{"Yes", "No"}));
      EXPECT_EQ(ui->events[0].text,
                "Your current File setting is \"Delete result files\".\r\nYou will not able to "
                "view the results after analysis.\r\n\r\nWould you like to change it to \"Keep "
                "result files\"?");
    }
    EXPECT_EQ(key("SHOWCLEANDIALOG"), c.show_clean_dialog) << c.keys;
    EXPECT_EQ(key("YESTODELETE"), c.yes_to_delete) << c.keys;
  }
}

TEST_F(ResultOptionsTest, CallbackDeletesOrEditsUnlessAutomatedOrTheViewChanged) {
  struct Case {
    const char* keys;
    std::intptr_t mode;
    bool unattended;
    bool deleted;
  } cases[] = {
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\n", 0, false, true},
      // Low word 1: the options are edited (no dialog is installed here), nothing is deleted.
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\n", 0x20001, false, false},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\nAUTOEXIT=0\r\n", 0, true, false},
      // The key alone, left by another run, does not make this run unattended.
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\nAUTOEXIT=1\r\n", 0, false, true},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\nCHANGEVIEENOW=1\r\n", 0, false, false},
  };
  for (const Case& c : cases) {
    // Set in each pass, so the unattended state of the third case does not carry over into the
    // fourth, which expects a deletion.
    set_auto_exit(c.unattended);
    write_ini(c.keys);
    platform::profile_clear_cache();
    // Written again each time because a case that deletes leaves no file for the next one to
    // check.
    dir.write("run1.FIN", "fin");
    EXPECT_EQ(delete_results_callback(nullptr, 0, 0, c.mode), 0) << c.keys;
    EXPECT_EQ(fin_exists(), !c.deleted) << c.keys;
  }
  // Looks at the ini of the last case, the one that set the key to 1.
  EXPECT_EQ(key("CHANGEVIEENOW"), 0);  // read and cleared
}

}  // namespace
