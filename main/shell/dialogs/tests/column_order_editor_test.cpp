// Tests of the column choice: stored orders taken or replaced by the full catalogue, and the
// editor's add, remove, move and selection rules with its buttons and descriptions.
#include "main/shell/dialogs/column_order_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/string_table.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

// Drives the column editor through its own lists and buttons and compares the order it holds with
// what it shows and which buttons are enabled. open() writes the INI file, makes a new editor and
// loads it, so each case starts afresh. An order is a list of column numbers that index a
// catalogue, and the lists show the names for them. The editor holds one order for components and
// one for matches, with one of the two on show, and save() writes both.
class ColumnOrderEditorTest : public ShellFixture {
 protected:
  // Widgets need an application, which is started once for all tests of the fixture. The editor
  // goes with its own test and so before the application stops.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // An editor of the screen orders over an INI holding `lines`, showing `list`.
  void open(const std::string& lines, int list = kComponentColumns) {
    dir.write("my.ini", "[DA-ZIDO PARMS]\r\n" + lines);
    // The file was written directly, so cached keys of an earlier open() have to go before the
    // editor loads.
    platform::profile_clear_cache();
    editor = std::make_unique<ColumnOrderEditor>(nullptr, kScreenColumnKeys);
    editor->load(ini.c_str(), list);
  }
  QListWidget* list(int id) { return find_control_as<QListWidget>(editor.get(), id); }
  bool enabled(int id) { return find_control(editor.get(), id)->isEnabled(); }
  void click(int id) { find_control_as<QAbstractButton>(editor.get(), id)->click(); }
  std::string description() {
    return find_control_as<QLabel>(editor.get(), kColumnDescription)->text().toStdString();
  }
  std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    for (int i = 0; i < list(kColumnOrder)->count(); ++i)
      names.push_back(list(kColumnOrder)->item(i)->text().toStdString());
    return names;
  }
  // Turns column numbers into names, so that an expected order can be compared with shown_names().
  std::vector<std::string> names_of(const std::vector<int>& order, int which) {
    std::vector<std::string> names;
    for (int column : order) names.push_back(column_name(which, column));
    return names;
  }
  void select_in_order(int position) { list(kColumnOrder)->setCurrentRow(position); }

  std::string ini = dir.file("my.ini");
  std::unique_ptr<ColumnOrderEditor> editor;
};

TEST_F(ColumnOrderEditorTest, EveryColumnHasItsDescriptionInTheStringTable) {
  for (int which : {kComponentColumns, kMatchColumns}) {
    for (int column = 0; column < column_count(which); ++column) {
      SCOPED_TRACE(column_name(which, column));
      const char* text = load_program_string(column_description_id(which, column));
      // Stops here on null, because the next line makes a string of the pointer.
      ASSERT_NE(text, nullptr);
      EXPECT_GT(std::string(text).size(), 0u);
    }
  }
  // The columns are thus numbered 0 to 16 and 0 to 11, the bounds that the stored orders are
  // checked against.
  EXPECT_EQ(column_count(kComponentColumns), 17);
  EXPECT_EQ(column_count(kMatchColumns), 12);
}

TEST_F(ColumnOrderEditorTest, AStoredOrderWithAnEntryOutOfRangeGivesTheFullCatalogue) {
  struct Case {
    const char* lines;
    int list;
    std::vector<int> component;
    std::vector<int> match;
  };
  const std::vector<int> all_components = default_column_order(kComponentColumns);
  const std::vector<int> all_matches = default_column_order(kMatchColumns);
  // One entry out of range replaces the whole order: 17 is one past the last component column, 12
  // one past the last match column, and -1 lies below the first. A repeated entry such as "3 3" is
  // kept, and blanks and commas both part the numbers. Each key is judged for itself, so a bad
  // component order leaves a good match order alone.
  const Case cases[] = {
      {"ELUENTORDER=0 1 17\r\n", kComponentColumns, all_components, all_matches},
      {"ELUENTORDER=3 -1\r\nMATCHORDER=11, 0\r\n", kComponentColumns, all_components, {11, 0}},
      {"ELUENTORDER=16, 3 3\r\nMATCHORDER=12\r\n", kMatchColumns, {16, 3, 3}, all_matches},
      {"", kMatchColumns, all_components, all_matches},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    open(c.lines, c.list);
    EXPECT_EQ(editor->order(kComponentColumns), c.component);
    EXPECT_EQ(editor->order(kMatchColumns), c.match);
    EXPECT_EQ(shown_names(), names_of(c.list == kMatchColumns ? c.match : c.component, c.list));
  }
}

TEST_F(ColumnOrderEditorTest, ShowingACatalogueSelectsItsFirstColumnAndEntry) {
  open("MATCHORDER=5 2\r\n", kMatchColumns);
  EXPECT_TRUE(find_control_as<QRadioButton>(editor.get(), kShowMatchColumns)->isChecked());
  EXPECT_EQ(list(kColumnCatalogue)->count(), 12);
  EXPECT_EQ(list(kColumnCatalogue)->item(0)->text(), QStringLiteral("Expec. RT"));
  EXPECT_EQ(list(kColumnCatalogue)->currentRow(), 0);
  EXPECT_EQ(list(kColumnOrder)->currentRow(), 0);
  EXPECT_EQ(description(), load_program_string(102));
  EXPECT_TRUE(enabled(kAddColumn));
  EXPECT_TRUE(enabled(kRemoveColumn));
  EXPECT_TRUE(enabled(kMoveColumnDown));
  EXPECT_FALSE(enabled(kMoveColumnUp));

  // The INI file has no component order, so the editor shows all 17 columns and there is nothing
  // left to add.
  find_control_as<QRadioButton>(editor.get(), kShowComponentColumns)->click();
  EXPECT_EQ(editor->shown_list(), kComponentColumns);
  EXPECT_EQ(list(kColumnCatalogue)->count(), 17);
  EXPECT_EQ(list(kColumnOrder)->count(), 17);
  EXPECT_EQ(description(), load_program_string(96));
  EXPECT_FALSE(enabled(kAddColumn));  // the order is full
}

TEST_F(ColumnOrderEditorTest, RemovingKeepsThePositionOrTakesTheNewLastAndEmptiesTheButtons) {
  struct Case {
    const char* stored;
    int removed;
    std::vector<int> left;
    int selected;  // the position selected afterwards, -1 for none
  };
  // Removing position 2 of 4 5 6 leaves no position 2, so the new last one, 1, is selected.
  // Removing position 1 leaves 4 6 and the selection stays at 1, which is now column 6. After the
  // only entry is removed nothing is selected and the three buttons go off.
  const Case cases[] = {
      {"ELUENTORDER=4 5 6\r\n", 2, {4, 5}, 1},
      {"ELUENTORDER=4 5 6\r\n", 1, {4, 6}, 1},
      {"ELUENTORDER=4 5 6\r\n", 0, {5, 6}, 0},
      {"ELUENTORDER=7\r\n", 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " removing " + std::to_string(c.removed));
    open(c.stored);
    select_in_order(c.removed);
    click(kRemoveColumn);
    EXPECT_EQ(editor->order(kComponentColumns), c.left);
    EXPECT_EQ(shown_names(), names_of(c.left, kComponentColumns));
    EXPECT_EQ(list(kColumnOrder)->currentRow(), c.selected);
    EXPECT_EQ(enabled(kRemoveColumn), !c.left.empty());
    if (c.selected >= 0) {
      const int column = c.left[c.selected];
      // Selecting an entry also moves the catalogue to its column, and the description follows.
      EXPECT_EQ(list(kColumnCatalogue)->currentRow(), column);
      EXPECT_EQ(description(), load_program_string(column_description_id(0, column)));
      EXPECT_EQ(enabled(kMoveColumnDown), c.selected < static_cast<int>(c.left.size()) - 1);
      EXPECT_EQ(enabled(kMoveColumnUp), c.selected > 0);
    } else {
      EXPECT_FALSE(enabled(kMoveColumnDown));
      EXPECT_FALSE(enabled(kMoveColumnUp));
    }
  }
}

TEST_F(ColumnOrderEditorTest, AddingAppendsAColumnOnceAndMovesTheCatalogueOn) {
  open("MATCHORDER=3\r\n", kMatchColumns);
  list(kColumnCatalogue)->setCurrentRow(11);
  EXPECT_EQ(list(kColumnOrder)->currentRow(), -1);  // 11 is not shown
  click(kAddColumn);
  EXPECT_EQ(editor->order(kMatchColumns), (std::vector<int>{3, 11}));
  EXPECT_EQ(list(kColumnOrder)->currentRow(), 1);
  EXPECT_EQ(list(kColumnCatalogue)->currentRow(), 0);  // after the last column back to the first
  EXPECT_EQ(description(), load_program_string(102));

  list(kColumnCatalogue)->setCurrentRow(3);
  EXPECT_EQ(list(kColumnOrder)->currentRow(), 0);  // the catalogue finds its entry
  // Column 3 is already in the order, so Add must not append it a second time.
  click(kAddColumn);
  EXPECT_EQ(editor->order(kMatchColumns), (std::vector<int>{3, 11}));
  EXPECT_EQ(list(kColumnOrder)->count(), 2);

  for (int column = 0; column < 12; ++column) {
    // Set anew in each round, since Add moves the catalogue on by itself. Columns 3 and 11 are
    // passed over as already present, and the others follow in catalogue order until all 12 are in
    // and Add goes off.
    list(kColumnCatalogue)->setCurrentRow(column);
    click(kAddColumn);
  }
  EXPECT_EQ(editor->order(kMatchColumns), (std::vector<int>{3, 11, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(enabled(kAddColumn));
}

TEST_F(ColumnOrderEditorTest, UpAndDownSwapWithTheNeighbourAndStopAtTheEnds) {
  struct Case {
    int selected;
    int button;
    std::vector<int> order;
    int follows;
  };
  // From 2 5 9, moving position 1 up gives 5 2 9 and the selection goes with column 5 to position
  // 0. In the last two cases the entry is already at the end it would move towards.
  const Case cases[] = {
      {1, kMoveColumnUp, {5, 2, 9}, 0},
      {1, kMoveColumnDown, {2, 9, 5}, 2},
      {0, kMoveColumnUp, {2, 5, 9}, 0},
      {2, kMoveColumnDown, {2, 5, 9}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + (c.button == kMoveColumnUp ? " up" : " down"));
    open("ELUENTORDER=2 5 9\r\n");
    select_in_order(c.selected);
    // At an end the button is disabled, and click() does nothing on a disabled button, so order
    // and selection stay.
    click(c.button);
    EXPECT_EQ(editor->order(kComponentColumns), c.order);
    EXPECT_EQ(shown_names(), names_of(c.order, kComponentColumns));
    EXPECT_EQ(list(kColumnOrder)->currentRow(), c.follows);
    EXPECT_EQ(enabled(kMoveColumnUp), c.follows > 0);
    EXPECT_EQ(enabled(kMoveColumnDown), c.follows < 2);
  }
}

TEST_F(ColumnOrderEditorTest, SelectingAnEntryShowsItsColumnAndDescription) {
  open("ELUENTORDER=9 16\r\n");
  select_in_order(1);
  EXPECT_EQ(list(kColumnCatalogue)->currentRow(), 16);
  EXPECT_EQ(description(), load_program_string(57355));
  // Column 14 is not in the order 9 16, so the order list loses its selection, and without one
  // there is nothing to move up or down.
  list(kColumnCatalogue)->setCurrentRow(14);
  EXPECT_EQ(description(), load_program_string(149));
  EXPECT_EQ(list(kColumnOrder)->currentRow(), -1);
  EXPECT_FALSE(enabled(kMoveColumnUp));
  EXPECT_FALSE(enabled(kMoveColumnDown));
}

TEST_F(ColumnOrderEditorTest, SavesBothOrdersAndTheDefaultIsShownWithoutWriting) {
  open("ELUENTORDER=2 5\r\nMATCHORDER=4\r\n");
  select_in_order(0);
  click(kRemoveColumn);
  // Writes the match order as well, although only the component order was shown and changed.
  editor->save(ini.c_str());
  EXPECT_EQ(read_key(ini, "ELUENTORDER"), "5");
  EXPECT_EQ(read_key(ini, "MATCHORDER"), "4");
  // Replaces only the order on show and only in the editor: the match order keeps its 4 and the
  // INI file its 5 until the next save().
  editor->show_default_order();
  EXPECT_EQ(list(kColumnOrder)->count(), 17);
  EXPECT_EQ(editor->order(kMatchColumns), std::vector<int>{4});
  EXPECT_EQ(read_key(ini, "ELUENTORDER"), "5");
}

TEST_F(ColumnOrderEditorTest, TheArrowButtonsDrawTheirDisabledAndPressedVariants) {
  // The second argument gives the direction, true for up. Variant 0 is the plain picture, 1 the
  // pressed and 2 the disabled one.
  OrderArrowButton up(nullptr, true);
  EXPECT_EQ(up.size(), QSize(22, 22));
  EXPECT_EQ(up.variant(), 0);
  // grab() draws the button into a picture without its being shown on the screen.
  const QImage plain = up.grab().toImage();
  up.setDown(true);
  EXPECT_EQ(up.variant(), 1);
  const QImage pressed = up.grab().toImage();
  // Released first, so that variant 2 is due to the disabling alone.
  up.setDown(false);
  up.setEnabled(false);
  EXPECT_EQ(up.variant(), 2);
  const QImage disabled = up.grab().toImage();
  EXPECT_NE(plain, pressed);
  EXPECT_NE(plain, disabled);
  OrderArrowButton down(nullptr, false);
  EXPECT_NE(down.grab().toImage(), plain);
}

}  // namespace
