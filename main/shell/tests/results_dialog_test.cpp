// The results dialog's automatic analysis: an automatic start analyses by itself; in an automatic
// exit the dialog ends whatever the analysis answered, otherwise it stays and shows a failure.
#include "main/shell/results_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <memory>

#include "main/engine/preprocessing.h"
#include "main/engine/run_driver.h"
#include "main/shell/tests/shell_fixture.h"
#include "main/shell/tests/test_application.h"

namespace {

class ResultsDialogTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

TEST_F(ResultsDialogTest, AutomaticStartAnalysesAndAnAutomaticExitEnds) {
  // The INI's AUTOEXIT says the opposite of the run's mode: only the mode counts.
  struct Case {
    const char* name;
    bool unattended;
    const char* ini_keys;
    int answer;  // of the analysis
    bool ends_by_itself;
    int messages;
  } cases[] = {
      {"automatic exit, success", true, "AUTOEXIT=0\r\n", 0, true, 0},
      {"automatic exit, too few scans", true, "AUTOEXIT=0\r\n", kErrorTooFewScans, true, 0},
      // -5 is also the code of a run without a progress window: it must not pass for one.
      {"automatic exit, out of memory", true, "", kErrorOutOfMemory, true, 0},
      {"attended, too few scans", false, "AUTOEXIT=1\r\n", kErrorTooFewScans, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->events.clear();
    const std::string ini =
        dir.write("dazido.ini", std::string("[DA-ZIDO PARMS]\r\n") + c.ini_keys);
    set_context_path(context().ini_file, ini.c_str());
    set_auto_exit(c.unattended);
    context().automatic_analysis = 1;
    int runs = 0;
    ResultsDialog dialog(nullptr, 0, [&](AnalysisContext*) {
      ++runs;
      return c.answer;
    });
    bool closed_by_test = false;
    QTimer::singleShot(500, &dialog, [&] {
      closed_by_test = true;
      dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(closed_by_test, !c.ends_by_itself);
    ASSERT_TRUE(dialog.analysis_code());
    EXPECT_EQ(*dialog.analysis_code(), c.answer);
    EXPECT_EQ(ui->count(platform::UiEvent::Message), c.messages);
  }
}

}  // namespace
