// A path fitted into a control by its font and contents width: each round gives one more dot or
// takes one character behind the dots, and a control the dialog lacks is refused.
#include "jobs/dialogs/fitted_path.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"

namespace {

constexpr int kPathField = 1036;

class FitPathToCtrlTest : public testing_support::ShownDialogsTest {};

TEST_F(FitPathToCtrlTest, ShortensThePathToAControlAsWideAsEachText) {
  struct Case {
    const char* path;
    std::vector<const char*> fitted;  // in ever narrower controls
  } cases[] = {
      {"C:\\abc\\def\\ghi.ms",
       {"C:\\abc\\def\\ghi.ms", "C:\\.bc\\def\\ghi.ms", "C:\\..c\\def\\ghi.ms",
        "C:\\...\\def\\ghi.ms", "C:\\...def\\ghi.ms", "C:\\...ef\\ghi.ms"}},
      {"/abc/def/ghi.ms",
       {"/abc/def/ghi.ms", "/.bc/def/ghi.ms", "/..c/def/ghi.ms", "/.../def/ghi.ms",
        "/...def/ghi.ms", "/...ef/ghi.ms"}},
  };
  QWidget dialog;
  auto* field = new QLabel(&dialog);
  set_control_id(field, kPathField);
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.fitted.size(); ++i) {
      SCOPED_TRACE(std::string(c.path) + " as " + c.fitted[i]);
      const int width = field->fontMetrics().horizontalAdvance(QString::fromLatin1(c.fitted[i]));
      field->setFixedWidth(width);
      std::string path = c.path;
      EXPECT_EQ(FitPathToCtrl(&dialog, kPathField, path), 1);
      EXPECT_EQ(path, c.fitted[i]);
      EXPECT_EQ(field->text().toStdString(), c.fitted[i]);
    }
  }
  // Three characters behind the separator stay whole in any control.
  field->setFixedWidth(2);
  std::string short_path = "C:\\ab";
  EXPECT_EQ(FitPathToCtrl(&dialog, kPathField, short_path), 1);
  EXPECT_EQ(short_path, "C:\\ab");
  std::string path = "/abc/def/ghi.ms";
  EXPECT_EQ(FitPathToCtrl(&dialog, 999, path), 0);
  EXPECT_EQ(path, "/abc/def/ghi.ms");
}

}  // namespace
