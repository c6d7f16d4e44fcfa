// The structural classifiers dialog: the orders of its list on a table of known classes, and the
// dialog over the analysed example run, opened from the dispatcher and used with the mouse.
#include "main/display/panels/classifier_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/support/ini_access.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "platform/profile.h"

namespace {

// Reduces the rows to their class numbers in list order, so a whole sort order can be compared in
// one expectation.
std::vector<int> classes_of(const std::vector<ClassifierRow>& rows) {
  std::vector<int> classes;
  for (const ClassifierRow& row : rows) classes.push_back(row.class_number);
  return classes;
}

TEST(ClassifierRowsTest, EachSortOrderPutsTheClassesInItsOrder) {
  auto table = make_classifier_table(kViewClassifierCount, 1);
  const struct {
    const char* name;
    int answer;
    float value;
  } classes[] = {
      {"Beta", -1, 90}, {"alpha", 1, 40}, {"gamma", 0, 99}, {"delta", 1, 80}, {"epsilon", 7, 10}};
  // Classes are numbered from 1 while the local array starts at 0, hence q - 1: class 1 is Beta
  // and class 5 is epsilon.
  for (int q = 1; q <= 5; ++q) {
    std::strcpy(table->names[q], classes[q - 1].name);
    table->answers[q][1] = static_cast<std::int8_t>(classes[q - 1].answer);
    table->values[q][1] = classes[q - 1].value;
  }
  // One more than the highest class number in use: with 6, the rows run over classes 1 to 5.
  table->classes_in_use = 6;
  table->saved_count = 1;
  // The saved list counts its places from 0 but holds class numbers, so this saves Beta. As Beta's
  // answer is no, it comes last by value and first by selection, which keeps those two orders
  // apart.
  table->saved_selection[0] = 1;
  struct Case {
    int order;
    std::vector<int> classes;
  } cases[] = {
      {kClassifierNoSort, {1, 2, 3, 4, 5}},
      // Names without regard to case: alpha, Beta, delta, epsilon, gamma.
      {kClassifierSortByName, {2, 1, 4, 5, 3}},
      // Yes by falling value, then uncertain (an unknown answer too), then no.
      {kClassifierSortByValue, {4, 2, 3, 5, 1}},
      {kClassifierSortBySelection, {1, 4, 2, 3, 5}},
  };
  // By value, delta (80) precedes alpha (40) among the yes answers, then come gamma (99) and
  // epsilon (10). Beta is last in spite of its 90, because the answer outranks the value.
  for (const Case& c : cases)
    EXPECT_EQ(classes_of(classifier_rows(*table, c.order)), c.classes) << c.order;
  // Unsorted, row 0 is class 1 and row 4 is class 5. The texts pin the columns: the name padded to
  // 20 characters, the answer as a letter or "?", the value with two decimals, and blanks where a
  // class isn't saved.
  const std::vector<ClassifierRow> rows = classifier_rows(*table, kClassifierNoSort);
  EXPECT_EQ(rows[0].text, "Beta                \t N  \t  90.00 \tSelected");
  EXPECT_EQ(rows[4].text, "epsilon             \t ?  \t  10.00 \t      ");
}

class ClassifierDialogTest : public ExampleWindowFixture {
 protected:
  // Goes through the command dispatcher and returns what the view then holds, which is null if no
  // dialog came up; the tests assert on that before using it. Pending events are run first so that
  // the list is laid out before positions are taken from it.
  ClassifierDialog* open() {
    analysis_window_command(1445, 0, view);
    QCoreApplication::processEvents();
    return static_cast<ClassifierDialog*>(static_cast<QWidget*>(view->classifier_dialog));
  }
  static QListWidget* list_of(ClassifierDialog* dialog) {
    return find_control_as<QListWidget>(dialog, kClassifierList);
  }
  // Finds the row by the class number stored with the item, since a row's place changes with the
  // sort order. Gives -1 for a class that isn't listed; the helpers below pass the result straight
  // to item(), so they need a listed class.
  static int row_of_class(QListWidget* list, int q) {
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->data(Qt::UserRole).toInt() == q) return row;
    return -1;
  }
  static bool shows_selected(QListWidget* list, int q) {
    return list->item(row_of_class(list, q))->text().endsWith("Selected");
  }
  // Reads the key back from the INI file rather than asking the dialog, so a match proves that the
  // list was written. A missing key reads as empty text.
  std::string saved_selection_key() {
    char text[200] = {};
    read_string_setting(ini.c_str(), "ROSKVIN_SETTING", "ROSKVIN_SELECTION", text, "");
    return text;
  }
  void double_click_class(QListWidget* list, int q) {
    const QListWidgetItem* item = list->item(row_of_class(list, q));
    // Scrolling comes before the rectangle is taken: it is in viewport coordinates, and a row out
    // of sight would give a point that the mouse can't hit.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A double click as the hand gives it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(ClassifierDialogTest, AClassifiedViewListsItsEightyFiveClasses) {
  ClassifierDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  // Repeating the command while the dialog is open must return the same pointer.
  EXPECT_EQ(open(), dialog);  // one dialog per data set
  QListWidget* list = list_of(dialog);
  ASSERT_EQ(list->count(), 85);
  EXPECT_TRUE(list->item(84)->text().startsWith("r 5+6")) << list->item(84)->text().toStdString();
  // The rows the user sees are painted from the table's names.
  const QString painted = testing_support::painted_text_in(
      testing_support::painted_texts(*list->viewport()), list->viewport()->rect());
  EXPECT_TRUE(painted.contains("C quart ch")) << painted.toStdString();
  QTest::mouseClick(find_control_as<QPushButton>(dialog, kClassifierCloseButton), Qt::LeftButton);
  // The view's pointer must be cleared as soon as the click returns; no events are run in between.
  EXPECT_EQ(view->classifier_dialog, nullptr);
}

TEST_F(ClassifierDialogTest, TheSavedListIsReadWithoutItsGaps) {
  // Written before the dialog opens. The 0 is an empty place in the middle: a reader that stopped
  // there would lose class 7.
  write_string_setting(ini.c_str(), "ROSKVIN_SETTING", "ROSKVIN_SELECTION", "12 0 7");
  ClassifierDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(is_class_selected(view, 12), 1);
  EXPECT_EQ(is_class_selected(view, 7), 1);
  EXPECT_EQ(is_class_selected(view, 8), 0);
  QListWidget* list = list_of(dialog);
  EXPECT_TRUE(shows_selected(list, 12));
  EXPECT_TRUE(shows_selected(list, 7));
  EXPECT_FALSE(shows_selected(list, 8));
  // Sort by Selection: the saved classes first.
  find_control_as<QComboBox>(dialog, kClassifierSortCombo)->setCurrentIndex(3);
  EXPECT_EQ(view->display->classifier_sort, 3);
  const int first = list->item(0)->data(Qt::UserRole).toInt();
  const int second = list->item(1)->data(Qt::UserRole).toInt();
  // Either order of the two passes; what matters is that both stand ahead of the unsaved classes.
  EXPECT_TRUE((first == 7 && second == 12) || (first == 12 && second == 7)) << first << second;
}

TEST_F(ClassifierDialogTest, DoubleClicksTakeAClassOutOfTheSavedListAndBackAtItsEnd) {
  write_string_setting(ini.c_str(), "ROSKVIN_SETTING", "ROSKVIN_SELECTION", "12 7");
  ClassifierDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  QListWidget* list = list_of(dialog);
  double_click_class(list, 12);
  // Taking out 12 moves 7 up to the first place, and the key is filled with zeros to twenty
  // numbers.
  EXPECT_EQ(saved_selection_key(), "7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_FALSE(shows_selected(list, 12));
  double_click_class(list, 12);
  // Class 12 returns behind 7, not to its former first place.
  EXPECT_EQ(saved_selection_key(), "7 12 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_TRUE(shows_selected(list, 12));
  // A full saved list takes no further class.
  write_string_setting(ini.c_str(), "ROSKVIN_SETTING", "ROSKVIN_SELECTION",
                       "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  // The key was changed behind the open dialog. A double click that worked from the earlier "7 12"
  // would write class 30 behind them and fail the next check.
  double_click_class(list, 30);
  EXPECT_EQ(saved_selection_key(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
}

TEST_F(ClassifierDialogTest, TwentyFiveHighlightedRowsKeepTheFirstTwentyAndSaveThem) {
  ClassifierDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  QListWidget* list = list_of(dialog);
  // The plain click sets the anchor at row 0; the Shift click on row 24 then extends the highlight
  // over rows 0 to 24, which makes 25.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  list->scrollToItem(list->item(24));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    list->visualItemRect(list->item(24)).center());
  EXPECT_EQ(list->selectedItems().size(), 25);
  // The list widget still highlights 25 rows here, but the display's own selection stops at 20.
  EXPECT_EQ(view->display->classifier_selection_count, 20);
  // Index 19 is the last place kept. The rows are in class order, so row 19 holds class 20.
  EXPECT_EQ(view->display->classifier_selected_classes[19], 20);
  // This menu is built just to inspect its entry, with a callback that does nothing. The saving
  // below goes through the dialog's button, whose control id equals the entry's command.
  const FloatMenu menu([](int) {});
  const QList<QAction*> items = menu.sub_menu(kFloatMenuClassifier)->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "&Save Selection");
  EXPECT_EQ(items[0]->data().toInt(), kCommandSaveSelection);
  QTest::mouseClick(find_control_as<QPushButton>(dialog, kCommandSaveSelection), Qt::LeftButton);
  EXPECT_EQ(saved_selection_key(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  // The highlighted classes stay highlighted after the refill.
  EXPECT_TRUE(list->item(19)->isSelected());
  // Row 20 is class 21, the first beyond the limit, so it loses its highlight once the selection
  // is saved.
  EXPECT_FALSE(list->item(20)->isSelected());
}

}  // namespace
