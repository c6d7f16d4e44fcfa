// Tests of the file-selection pieces: splitting filter texts and the name filters made from a
// filter list.
#include "main/shell/files/file_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "platform/recording_common_dialogs.h"

namespace {

// Checks how a filter list of the form "text|pattern|" is split and turned into dialog filters,
// and what select_file_dialog does for each type. The first tests call the text helpers directly.
// The fixture's tests replace the common dialogs with a recorder, queue the path a dialog is to
// return, and read the recorded calls afterwards; with no path queued the dialog counts as
// cancelled. The recorded calls add up within a test, so a test either clears them for each case
// or checks the total at the end.
TEST(FileSelectionTest, SplitAtCharReplacesEverySeparatorAndCountsThem) {
  struct Case {
    std::string text;
    int answer;
    std::vector<std::string> pieces;
  };
  // The answer is the index of the last separator, counted from 0: four separators give 3, the
  // single one in "one|" gives 0, and none gives -1.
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
    // The split works in place on a C string, so the copied text needs its own terminator.
    buffer.push_back('\0');
    EXPECT_EQ(split_at_char(buffer.data(), '|'), c.answer);
    std::vector<std::string> pieces;
    // Each replaced separator ends a piece, so the walk steps over one terminator at a time. For
    // "one|" the first step lands on offset 4, the text's size, and stops without an empty last
    // piece. The pieces.empty() test lets an empty text still yield one empty piece.
    for (const char* piece = buffer.data(); piece < buffer.data() + c.text.size() || pieces.empty();
         piece += std::strlen(piece) + 1)
      pieces.emplace_back(piece);
    EXPECT_EQ(pieces, c.pieces);
  }
  EXPECT_EQ(split_at_char(nullptr, '|'), -1);
}

TEST(FileSelectionTest, FilterListsBecomeNameFilters) {
  const std::string library =
      "MS Library (*.MSL)|*.MSL|Simple MS Library (*.MSP)|*.MSP|All Files (*.*)|*.*|";
  EXPECT_EQ(name_filters(library),
            "MS Library (*.MSL);;Simple MS Library (*.MSP);;All Files (*.*)");
  // A pattern is added in parentheses when the text does not already show it: "Agilent" with
  // "*.MS" becomes "Agilent (*.MS)". The trailing blank of "All Files " does not lead to two
  // blanks.
  EXPECT_EQ(name_filters("Agilent|*.MS|Shimadzu MS|*.R*|All Files |*.*|"),
            "Agilent (*.MS);;Shimadzu MS (*.R*);;All Files (*.*)");
  struct Case {
    int entry;
    std::string filter;
  };
  // Entries count from 1; 0 and 4 lie outside the three filters and fall back to the first.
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

// Each file type's dialog: its kind, start, first filter, and where the chosen file goes.
class SelectFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { dialogs = &platform::install_recording_common_dialogs(); }
  void TearDown() override { platform::install_common_dialogs(nullptr); }

  platform::RecordingCommonDialogs* dialogs = nullptr;
  AnalysisContext context;
};

TEST_F(SelectFileDialogTest, EachTypeShowsItsDialogAndFillsItsPath) {
  using K = platform::DialogCall::Kind;
  struct Case {
    int type;
    int library_kind;
    int data_file_type;
    std::string results_path;
    std::string dialog_path;
    K kind;
    std::string start;
    std::string selected;
  };
  // Type 1 picks its first filter by the library kind: 2, 4 and 0 select the first, second and
  // third. Type 9 starts at the results path, but a bare "RUN1.FIN" without a folder starts at
  // "*.*". Type 11 offers dazido.ini in the folder of the given path; with data-file type 0 it
  // goes one folder further up, so "/p/RUN1.D/kelvo.ini" gives "/p/dazido.ini".
  const Case cases[] = {
      {1, 2, 2, "", "/lib/main.msl", K::OpenFile, "/lib/main.msl", "MS Library (*.MSL)"},
      {1, 4, 2, "", "/lib/a.msp", K::OpenFile, "/lib/a.msp", "Simple MS Library (*.MSP)"},
      {1, 0, 2, "", "/lib/a.msl", K::OpenFile, "/lib/a.msl", "All Files (*.*)"},
      {9, 0, 2, "/RUN1.FIN", "", K::OpenFile, "/RUN1.FIN", "Result Data (*.FIN)"},
      {9, 0, 2, "RUN1.FIN", "", K::OpenFile, "*.*", "Result Data (*.FIN)"},
      {11, 0, 2, "", "/p/run/kelvo.ini", K::SaveFile, "/p/run/dazido.ini", "INI File (*.INI)"},
      {11, 0, 0, "", "/p/RUN1.D/kelvo.ini", K::SaveFile, "/p/dazido.ini", "INI File (*.INI)"},
      {79, 0, 2, "", "/c/new.cal", K::SaveFile, "/c/new.cal", "RI Calib. Data (*.CAL)"},
      {80, 0, 2, "/c/a.isl", "/c/a.isl", K::OpenFile, "/c/a.isl", "Internal Standard (*.ISL)"},
      {81, 0, 2, "", "/c/a.csl", K::OpenFile, "/c/a.csl", "External Standard (*.CSL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    dialogs->calls.clear();
    context.library_type = c.library_kind;
    context.data_file_type = c.data_file_type;
    set_context_path(context.results_path, c.results_path.c_str());
    // A copy, because the call may replace the path and the original is compared afterwards.
    std::string dialog_path = c.dialog_path;
    dialogs->paths.push_back("/chosen/Pick.Me");
    int new_window = 0;
    EXPECT_EQ(select_file_dialog(nullptr, "Title", c.type, &context, &dialog_path, &new_window), 1);
    // Must hold before calls[0] is read below.
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, c.kind);
    EXPECT_EQ(dialogs->calls[0].title, "Title");
    EXPECT_EQ(dialogs->calls[0].start, c.start);
    EXPECT_EQ(dialogs->calls[0].selected_filter, c.selected);
    // Type 9 stores the choice in the context and leaves the caller's path alone; the other types
    // here do the reverse.
    if (c.type == 9) {
      EXPECT_STREQ(context.results_path, "/chosen/Pick.Me");
      EXPECT_EQ(dialog_path, c.dialog_path);
    } else {
      EXPECT_EQ(dialog_path, "/chosen/Pick.Me");
    }
  }
}

TEST_F(SelectFileDialogTest, ACancelledDialogChangesNothing) {
  for (int type : {1, 9, 11, 79, 80, 81}) {
    SCOPED_TRACE(type);
    set_context_path(context.results_path, "/r/RUN1.FIN");
    std::string dialog_path = "/c/start.isl";
    int new_window = 0;
    EXPECT_EQ(select_file_dialog(nullptr, "T", type, &context, &dialog_path, &new_window), 0);
    EXPECT_EQ(dialog_path, "/c/start.isl");
    EXPECT_STREQ(context.results_path, "/r/RUN1.FIN");
  }
  // Six calls for six types show that each 0 came from a cancelled dialog and not from a type that
  // shows none.
  EXPECT_EQ(dialogs->calls.size(), 6u);
}

// The result is the same 0 as for a cancel, so the empty call list is what tells the two apart.
TEST_F(SelectFileDialogTest, UnknownTypesShowNothing) {
  for (int type : {-1, 2, 3, 5, 6, 8, 10, 12, 21, 78, 82}) {
    SCOPED_TRACE(type);
    std::string dialog_path = "/x";
    int new_window = 0;
    EXPECT_EQ(select_file_dialog(nullptr, "T", type, &context, &dialog_path, &new_window), 0);
  }
  EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(SelectFileDialogTest, TheDialogsListTheirFilters) {
  std::string dialog_path = "/lib/a.msl";
  int new_window = 0;
  // No path is queued, so this is a cancel; only the recorded filter list matters.
  select_file_dialog(nullptr, "T", 1, &context, &dialog_path, &new_window);
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].filters,
            "MS Library (*.MSL);;Simple MS Library (*.MSP);;All Files (*.*)");
}

}  // namespace
