// Tests of the class descriptions read from the schedule file.
#include "main/shell/class_description.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/temp_dir.h"

namespace {

// Writes small schedule files into a temporary folder and compares the whole text that
// find_class_description makes of them, for classes that are found and for ones that are not. The
// answer joins its lines with CR LF whichever line ends the file has, and puts none after the last
// line.
TEST(ClassDescriptionTest, TakesTheFirstBlockOfTheClassWithWholeLines) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string schedule;
    const char* class_name;
    std::string expected;
  };
  // In the first row the header "Amines 1" answers for "Amines", so the text after the blank does
  // not count. In the last row a line of 290 characters gives 259, the other 31 do not appear, and
  // "short" still follows.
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
  // A schedule file that does not exist gives the same answer as an unknown class.
  EXPECT_EQ(find_class_description(dir.file("none.dat"), "Acids"),
            "No description was found for this class: Acids");
}

}  // namespace
