// Tests of the window placement kept in the INI file.
#include "main/shell/frame/window_placement.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <string>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/ini_access.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Saves and restores real Qt windows through an INI file in a temporary folder and compares the
// stored text and the resulting geometry. One test covers writing, one reading, and the last a
// full round trip. The Qt application is shared by the suite, while each test gets its own folder
// and file.
class WindowPlacementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // The default "<missing>" tells an absent key from a stored placement.
  std::string stored() {
    return platform::profile_read_string(ini, "WindowSetting", kFramePlacementName, "<missing>");
  }

  testing_support::TempDir dir;
  // Initialized from dir, so it must stay declared after it.
  std::string ini = dir.file("my.ini");
};

TEST_F(WindowPlacementTest, WritesTheFrameRectangleExceptWhileMinimized) {
  enum State { Normal, Maximized, Minimized };
  struct Case {
    const char* name;
    State state;
    const char* written_prefix;  // null: nothing written
  };
  const Case cases[] = {
      {"normal", Normal, "0 "},
      {"maximized", Maximized, "1 "},
      {"minimized", Minimized, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null value removes the key, so the minimized case cannot find the text the maximized case
    // wrote.
    write_string_setting(ini.c_str(), "WindowSetting", kFramePlacementName, nullptr);
    QMainWindow window;
    window.setGeometry(40, 50, 600, 400);
    window.show();
    if (c.state == Maximized) window.showMaximized();
    if (c.state == Minimized) window.showMinimized();
    save_window_placement(&window, ini.c_str(), kFramePlacementName);
    if (c.written_prefix == nullptr) {
      EXPECT_EQ(stored(), "<missing>");
      continue;
    }
    // Right and bottom are left plus width and top plus height, as the saving code computes them;
    // QRect::right() and bottom() would each be one less.
    const QRect frame = window.frameGeometry();
    const std::string rectangle = std::to_string(frame.left()) + " " + std::to_string(frame.top()) +
                                  " " + std::to_string(frame.left() + frame.width()) + " " +
                                  std::to_string(frame.top() + frame.height());
    EXPECT_EQ(stored(), c.written_prefix + rectangle);
  }
}

TEST_F(WindowPlacementTest, RestoresTheRectangleOrTheMaximizedState) {
  struct Case {
    const char* name;
    const char* text;  // null: no key
    bool maximized;
    QRect frame;  // null: the window keeps the geometry it was made with
  };
  // "0 100 120 740 600" gives a width of 740 - 100 = 640 and a height of 600 - 120 = 480. "0 70
  // 80" keeps the default right 531 and bottom 231, hence 461 by 151.
  const Case cases[] = {
      {"normal", "0 100 120 740 600", false, QRect(100, 120, 640, 480)},
      {"maximized", "1 0 0 800 600", true, QRect()},
      {"missing key keeps the window as it was made", nullptr, false, QRect()},
      {"missing numbers keep the default's", "0 70 80", false, QRect(70, 80, 461, 151)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_string_setting(ini.c_str(), "WindowSetting", kFramePlacementName, c.text);
    QMainWindow window;
    // A low minimum lets the smallest case, 461 by 151, be applied without being enlarged.
    window.setMinimumSize(10, 10);
    const QRect made(40, 50, 640, 480);
    window.setGeometry(made);
    restore_window_placement(&window, ini.c_str(), kFramePlacementName);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.isMaximized(), c.maximized);
    // A maximized window's rectangle depends on the screen, so just its state is checked.
    if (c.maximized) continue;
    // The untouched window is compared by the client rectangle setGeometry gave it, the restored
    // one by its frame, which is what the INI text describes.
    if (c.frame.isNull())
      EXPECT_EQ(window.geometry(), made);
    else
      EXPECT_EQ(window.frameGeometry(), c.frame);
  }
}

// Saving the restored window must give the same text again; if the frame's decoration were counted
// wrongly, the window would grow or shrink with each save and restore.
TEST_F(WindowPlacementTest, APlacementWrittenIsRestoredUnchanged) {
  QMainWindow first;
  first.setGeometry(60, 70, 520, 330);
  first.show();
  save_window_placement(&first, ini.c_str(), kFramePlacementName);
  QMainWindow second;
  restore_window_placement(&second, ini.c_str(), kFramePlacementName);
  EXPECT_EQ(second.frameGeometry(), first.frameGeometry());
  const std::string text = stored();
  save_window_placement(&second, ini.c_str(), kFramePlacementName);
  EXPECT_EQ(stored(), text);
}

}  // namespace
