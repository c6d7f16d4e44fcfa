// Tests of the progress window as the engine's progress routines drive it through the Qt service:
// the percentage, the bar drawn once per percent, Cancel, closing above 100 and nesting.
#include "main/shell/services/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/shell_services.h"
#include "main/shell/services/qt_user_interface.h"

namespace {

// Drives the window through the engine's progress calls, with a new Qt service installed for each
// test, and then inspects the window found among the application's top-level widgets. The calls
// know the window only by its id, and their answer carries the Cancel state back: 1 to go on, 0
// once cancelled. Tests finish their progress with a value that closes the window, so the next one
// starts without it.
class ProgressWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    // Answering false makes the service interactive, so its windows are used and not the headless
    // output.
    platform::install_user_interface(std::make_unique<QtUserInterface>([] { return false; }));
  }
  void TearDown() override { platform::install_user_interface(nullptr); }

  // Hidden windows are passed over, so null means that no progress window is on screen, whether
  // closed or never opened.
  static ProgressWindow* shown() {
    ProgressWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = dynamic_cast<ProgressWindow*>(widget); window && window->isVisible())
        found = window;
    return found;
  }
  static QString percent_text(ProgressWindow* window) {
    return find_control_as<QLabel>(window, kProgressPercent)->text();
  }
};

TEST_F(ProgressWindowTest, AbovePercent100ShowsAHundredAndCloses) {
  QWidget owner;
  owner.show();
  ProgressUserValue id = create_progress_dialog(&owner, "KELVO: Simple", "Reading Library");
  ASSERT_NE(id, 0);
  ProgressWindow* window = shown();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "PROGRESSBAR");
  EXPECT_EQ(percent_text(window), "0%");
  EXPECT_EQ(update_progress(id, 37, "Deconvolution"), 1);
  EXPECT_EQ(percent_text(window), "37%");
  EXPECT_EQ(window->bar()->drawn_percent(), 37);
  testing_support::save_screenshot(*window, "PROGRESSBAR");
  // Disabled here so that the check after closing proves that the close enables the owner again.
  owner.setEnabled(false);
  EXPECT_EQ(update_progress(id, 150, "Done"), 1);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_EQ(update_progress(id, 50, "late"), 1);  // a closed window answers "go on"
}

TEST_F(ProgressWindowTest, TheSamePercentTwiceDrawsNothing) {
  ProgressUserValue id = create_progress_dialog(nullptr, "KELVO", "Index");
  ProgressWindow* window = shown();
  ASSERT_NE(window, nullptr);
  // A window not yet on screen paints nothing at all.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  update_progress(id, 20, "Index");
  // Counted right after the call, with no event processing in between, so the paint has to happen
  // within update_progress itself. The same holds for the single extra paint at 21.
  const int paints = window->bar()->paints();
  EXPECT_GT(paints, 0);
  update_progress(id, 20, "Index");
  EXPECT_EQ(window->bar()->paints(), paints);
  update_progress(id, 21, "Index");
  EXPECT_EQ(window->bar()->paints(), paints + 1);
  update_progress(id, kProgressDone, "Done");
}

TEST_F(ProgressWindowTest, CancelIsNotedUntilTheWindowClosesAndTheNextStartsUncancelled) {
  ProgressUserValue id = create_progress_dialog(nullptr, "KELVO", "Analysis");
  ProgressWindow* window = shown();
  ASSERT_NE(window, nullptr);
  auto* cancel = find_control_as<QPushButton>(window, kProgressCancel);
  // Cancel starts disabled and a click has an effect only after the worker has allowed it.
  EXPECT_FALSE(cancel->isEnabled());
  enable_progress_cancel(id, 1);
  cancel->click();
  EXPECT_EQ(update_progress(id, 60, "Analysis"), 0);
  EXPECT_EQ(shown(), window);  // the worker decides when to stop
  // The closing call still answers 0, so a worker that looks only at its last answer learns of the
  // cancel too.
  EXPECT_EQ(update_progress(id, kProgressDone, "Done"), 0);
  EXPECT_EQ(shown(), nullptr);

  ProgressUserValue next = create_progress_dialog(nullptr, "KELVO", "Analysis");
  EXPECT_EQ(update_progress(next, 10, "Analysis"), 1);
  // Nested work shares the one window.
  EXPECT_EQ(create_progress_dialog(nullptr, "KELVO", "Library"), next);
  update_progress(next, kProgressDone, "Done");
}

// Whole folders are dropped from the front until the text fits, keeping the root and the file
// name. The full path has 22 characters; without "data" it has 21, which fits 21 but not 20, so
// there "runs" goes as well and 16 remain. A text without separators is cut at its end, 7
// characters and three dots making 10.
TEST_F(ProgressWindowTest, TextIsShortenedLikeAPath) {
  // Ten pixels a character.
  auto fits_in = [](int characters) {
    // The limit is captured by copy, since the returned test outlives the call that made it.
    return [characters](const QString& text) { return text.size() <= characters; };
  };
  struct Case {
    const char* text;
    int characters;
    const char* shown;
  };
  const Case cases[] = {
      {"/data/runs/2024/RUN1.D", 30, "/data/runs/2024/RUN1.D"},
      {"/data/runs/2024/RUN1.D", 20, "/.../2024/RUN1.D"},
      {"/data/runs/2024/RUN1.D", 21, "/.../runs/2024/RUN1.D"},
      {"/data/runs/2024/RUN1.D", 12, "/.../RUN1.D"},
      {"C:\\data\\runs\\RUN1.D", 16, "C:\\...\\RUN1.D"},
      {"Deconvolution of peaks", 10, "Deconvo..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shorten_like_path(QString::fromLatin1(c.text), fits_in(c.characters)),
              QString::fromLatin1(c.shown));
  }
}

}  // namespace
