// Tests of fitting paths: dots after the first separator, then characters taken away behind them,
// never the last one, and texts without a long enough path left whole.
#include "main/shell/services/fitted_path_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"

namespace {

// Two pixels a character, one a dot: the dots make a text narrower.
int characters(std::string_view text) {
  int width = 0;
  for (char c : text) width += c == '.' ? 1 : 2;
  return width;
}

TEST(FittedPathTextTest, ShortensAfterTheFirstSeparatorUntilTheTextFits) {
  struct Case {
    const char* text;
    int width;
    std::size_t path_start;
    const char* fitted;
  };
  const Case cases[] = {
      {"C:\\RESULTS\\JANUARY\\SAMPLE01.FIN", 100, 0, "C:\\RESULTS\\JANUARY\\SAMPLE01.FIN"},
      {"C:\\RESULTS\\JANUARY\\SAMPLE01.FIN", 59, 0, "C:\\..SULTS\\JANUARY\\SAMPLE01.FIN"},
      {"C:\\RESULTS\\JANUARY\\SAMPLE01.FIN", 58, 0, "C:\\...ULTS\\JANUARY\\SAMPLE01.FIN"},
      {"C:\\RESULTS\\JANUARY\\SAMPLE01.FIN", 56, 0, "C:\\...LTS\\JANUARY\\SAMPLE01.FIN"},
      {"/data/run1/DATA.MS", 25, 0, "/...n1/DATA.MS"},
      {"/data/run1/DATA.MS", 3, 0, "/...S"},  // one character stays behind the dots
      {"C:\\ABC", 2, 0, "C:\\ABC"},           // three characters after the separator
      {"NOPATH.FIN", 3, 0, "NOPATH.FIN"},
      {"GC/MS Data: /d/x.D", 20, 12, "GC/MS Data: /...D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(fit_path_text(characters, c.text, c.width, c.path_start), c.fitted);
  }
}

TEST(FittedPathTextTest, AControlShowsThePathFittedToItsWidth) {
  testing_support::TestApplication::start();
  QWidget dialog;
  auto* field = new QLabel(&dialog);
  set_control_id(field, 1312);
  field->setFixedWidth(60);
  std::string path = "/home/user/results/january/SAMPLE01.FIN";
  EXPECT_EQ(FitPathToCtrl(&dialog, 1312, path), 1);
  EXPECT_EQ(field->text().toStdString(), path);
  EXPECT_EQ(path.substr(0, 4), "/...");
  EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), 60);
  std::string other = "/x";
  EXPECT_EQ(FitPathToCtrl(&dialog, 999, other), 0);

  QWidget window;
  window.resize(200, 100);
  set_fitted_window_title(&window, "GC/MS Data: ", path);
  EXPECT_TRUE(window.windowTitle().startsWith("GC/MS Data: /..."));
  set_fitted_window_title(nullptr, "GC/MS Data: ", path);  // no window: nothing to title
  testing_support::TestApplication::stop();
}

}  // namespace
