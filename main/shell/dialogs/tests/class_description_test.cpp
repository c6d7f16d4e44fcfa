// Tests of the class descriptions read from the schedule file.
#include "main/shell/dialogs/class_description.h"

#include <gtest/gtest.h>

#include <string>

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/startup/startup.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks how the text of a class is looked up in a schedule file and how it reaches a dialog. The
// first test writes one small file per case and compares the whole returned text, line ends
// included. The second takes the longer way: the current row of a list gives the class, the shared
// shell state gives the path of the file, and the text lands in a label. That state and the
// application serve the whole process, so the test resets both at its end.
TEST(ClassDescriptionTest, TakesTheFirstBlockOfTheClassWithWholeLines) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string schedule;
    const char* class_name;
    std::string expected;
  };
  // In the first case "Amines 1" still counts as a header of Amines. In the last, the 290
  // characters are read as pieces of 259 and 31; the second piece no longer fits and is dropped,
  // while the shorter "short" after it is still taken.
  const Case cases[] = {
      {"the first of two blocks wins",
       "intro\n#SCHEDULE=Amines 1\nfirst\nsecond\n#SCHEDULE=Amines\nother\n", "Amines",
       "Class Amines:\r\nfirst\r\nsecond"},
      {"case matters", "#SCHEDULE=Amines\nfirst\n", "amines",
       "No description was found for this class: amines"},
      {"a header right after the header is the first line and ends the block",
       "#SCHEDULE=Nitro\n#SCHEDULE=Other\nnever\n", "Nitro", "Class Nitro:\r\n#SCHEDULE=Other"},
      {"a last line without a line end stays whole", "#SCHEDULE=Esters\nfirst\nlast", "Esters",
       "Class Esters:\r\nfirst\r\nlast"},
      {"CR LF ends are taken off as one", "#SCHEDULE=Esters\r\nfirst\r\nlast\r\n", "Esters",
       "Class Esters:\r\nfirst\r\nlast"},
      {"a header without a class is passed over", "#SCHEDULE=\nx\n#SCHEDULE=Acids\ny\n", "Acids",
       "Class Acids:\r\ny"},
      {"a header without a line after it", "#SCHEDULE=Acids\n", "Acids",
       "No description was found for this class: Acids"},
      {"a long line is read in pieces; one that would pass the bound is left out",
       "#SCHEDULE=Long\nfirst\n" + std::string(290, 'x') + "\nshort\n", "Long",
       "Class Long:\r\nfirst\r\n" + std::string(259, 'x') + "\r\nshort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("schedule.dat", c.schedule);
    EXPECT_EQ(find_class_description(path, c.class_name), c.expected);
  }
  EXPECT_EQ(find_class_description(dir.file("none.dat"), "Acids"),
            "No description was found for this class: Acids");
}

TEST(ClassDescriptionTest, DialogShowsTheDescriptionOfTheClassUnderTheCaret) {
  testing_support::TestApplication::start();
  testing_support::TempDir dir;
  shell_state().paths.schedule_file =
      dir.write("schedule.dat", "#SCHEDULE=Amines\r\nNitrogen bases.\r\n#SCHEDULE=Esters\r\nx\r\n");
  {
    // The inner block destroys the dialog and its child widgets before stop() ends the application
    // they need.
    QDialog dialog;
    auto* list = new QListWidget(&dialog);
    set_control_id(list, 1088);
    list->addItems({QStringLiteral("Esters"), QStringLiteral("Amines")});
    list->setCurrentRow(1);
    auto* text = new QLabel(&dialog);
    set_control_id(text, kClassDescriptionText);
    auto* formula = new QLabel(QStringLiteral("Formula"), &dialog);
    set_control_id(formula, 1143);
    // A child of a dialog that is not shown counts as invisible anyway, so without this the check
    // on the formula label would prove nothing.
    dialog.show();
    show_class_description(&dialog, 1088);
    EXPECT_EQ(text->text(), "Class Amines:\r\nNitrogen bases.");
    EXPECT_FALSE(formula->isVisible());
    show_class_description(&dialog, 999);  // no such list: nothing changes
    EXPECT_EQ(text->text(), "Class Amines:\r\nNitrogen bases.");
  }
  shell_state() = ShellState{};
  testing_support::TestApplication::stop();
}

}  // namespace
