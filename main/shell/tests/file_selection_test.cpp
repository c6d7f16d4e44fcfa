// Tests of the file-selection pieces: splitting filter texts, cutting paths to their folder and
// the name filters made from a filter list.
#include "main/shell/file_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the text handling behind file selection with tables of inputs and expected results.
// Splitting and cutting change the caller's text in place, so those tests work on a fresh copy for
// each row. The filter tests turn a list of descriptions and patterns separated by bars into one
// filter text, and pick a single entry from the same list.
TEST(FileSelectionTest, SplitAtCharReplacesEverySeparatorAndCountsThem) {
  struct Case {
    std::string text;
    int answer;
    std::vector<std::string> pieces;
  };
  // The answer is one less than the number of separators: four bars give 3, one gives 0, and a
  // text without any gives -1.
  const Case cases[] = {
      {"INI File (*.INI)|*.INI|All Files (*.*)|*.*|",
       3,
       {"INI File (*.INI)", "*.INI", "All Files (*.*)", "*.*"}},
      {"one|", 0, {"one"}},
      {"none", -1, {"none"}},
      {"", -1, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    EXPECT_EQ(split_at_char(buffer.data(), '|'), c.answer);
    std::vector<std::string> pieces;
    // Steps from one terminator to the next, up to the length of the original text. For "one|" the
    // second step lands at offset 4, the end, so no empty last piece is collected; the test on
    // pieces.empty() lets the empty text still give its one piece.
    for (const char* piece = buffer.data(); piece < buffer.data() + c.text.size() || pieces.empty();
         piece += std::strlen(piece) + 1)
      pieces.emplace_back(piece);
    EXPECT_EQ(pieces, c.pieces);
  }
  EXPECT_EQ(split_at_char(nullptr, '|'), -1);
}

TEST(FileSelectionTest, CutToFolderKeepsTheSeparatorOfARoot) {
  struct Case {
    std::string path;
    std::string folder;
  };
  // Both slashes and backslashes separate. A name without a folder leaves an empty text, not the
  // name itself.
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

TEST(FileSelectionTest, FilterListsBecomeNameFilters) {
  const std::string library =
      "MS Library (*.MSL)|*.MSL|Simple MS Library (*.MSP)|*.MSP|All Files (*.*)|*.*|";
  EXPECT_EQ(name_filters(library),
            "MS Library (*.MSL);;Simple MS Library (*.MSP);;All Files (*.*)");
  // A pattern is added only where the description does not show it already, and the blank that
  // ends "All Files " is not doubled.
  EXPECT_EQ(name_filters("Agilent|*.MS|Shimadzu MS|*.R*|All Files |*.*|"),
            "Agilent (*.MS);;Shimadzu MS (*.R*);;All Files (*.*)");
  struct Case {
    int entry;
    std::string filter;
  };
  // Entries count from 1; 0 and 4, which lie outside the three entries, fall back to the first.
  const Case cases[] = {{1, "MS Library (*.MSL)"},
                        {2, "Simple MS Library (*.MSP)"},
                        {3, "All Files (*.*)"},
                        {4, "MS Library (*.MSL)"},
                        {0, "MS Library (*.MSL)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(name_filter_entry(library, c.entry), c.filter);
  }
  EXPECT_EQ(name_filter_entry("", 1), "");
}

}  // namespace
