// Tests of the parts of a path: its folder and where its last two components begin.
#include "main/shell/files/path_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both path functions against tables of paths that use "/", "\" or a mix of the two;
// cut_to_folder changes its argument, so each of its cases runs on a copy.
TEST(PathPartsTest, CutToFolderKeepsTheSeparatorOfARoot) {
  struct Case {
    std::string path;
    std::string folder;
  };
  const Case cases[] = {
      {"f/RUN1.D/DATA.MS", "f/RUN1.D"},
      {"f/RUN1.D", "f"},
      {"/RUN1.FIN", "/"},
      {"C:\\RUN1.FIN", "C:\\"},
      {"C:\\DATA\\RUN1.FIN", "C:\\DATA"},
      {"RUN1.FIN", ""},
      {"", ""},
      {"/", "/"},
      {"/home/u/Run.cdf", "/home/u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    cut_to_folder(path);
    EXPECT_EQ(path, c.folder);
  }
}

TEST(PathPartsTest, TheParentNameBeginsAfterTheSecondToLastSeparator) {
  struct Case {
    const char* path;
    int offset;
  };
  // In the first path the separators are at 0, 5, 7 and 14; the second-to-last is at 7, so the
  // answer is 8. "/a/b" gives 1, because a separator at 0 counts as well.
  const Case cases[] = {
      {"/data/f/RUN1.D/DATA.MS", 8},
      {"C:\\DATA\\RUN1.FIN", 3},
      {"/RUN1.FIN", -1},
      {"RUN1.FIN", -1},
      {"f/RUN1.cdf", -1},
      {"/a/b", 1},
      {"d\\e/run.cdf", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(parent_name_offset(c.path), c.offset) << c.path;
}

}  // namespace
