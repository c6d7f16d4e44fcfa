// The record-list painter: record texts read at their positions, name lines with the editor's
// flags, the texts of each drawing mode and a repaint served from the cache.
#include "main/results/pages/record_list_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QPainter>
#include <fstream>
#include <sstream>

#include "jobs/dialogs/tests/test_application.h"
#include "main/libraries/files/library_operation.h"
#include "platform/testing/temp_dir.h"

namespace {

// Three records; the second's "name:" line and the third's "NAMES:" line each begin a record.
constexpr const char* kLibrary =
    "Name: Ethanol\r\nCAS: 64-17-5\r\nRI: 460\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n"
    "name: Methanol\r\nNUM PEAKS: 1\r\n(31 999)\r\n\r\n"
    "NAMES: Propanol\r\nNUM PEAKS: 1\r\n(31 999)\r\n";

std::int64_t position_of(std::string_view text, std::string_view line) {
  return static_cast<std::int64_t>(text.find(line));
}

TEST(RecordListPainterTest, ReadsARecordUpToTheNextNameLine) {
  std::istringstream library(kLibrary);
  struct Case {
    const char* first_line;
    const char* expected;
  } cases[] = {
      {"Name: Ethanol",
       "Name: Ethanol\r\nCAS: 64-17-5\r\nRI: 460\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n"},
      {"name: Methanol", "name: Methanol\r\nNUM PEAKS: 1\r\n(31 999)\r\n\r\n"},
      // The last record runs to the end of the file, which has no line end.
      {"NAMES: Propanol", "NAMES: Propanol\r\nNUM PEAKS: 1\r\n(31 999)\r\n"},
  };
  // Read in an order that needs seeking back, and twice, so a read leaves the stream usable.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : {cases[2], cases[0], cases[1]}) {
      const auto text = read_listed_record_text(&library, position_of(kLibrary, c.first_line), 0);
      ASSERT_TRUE(text) << c.first_line;
      EXPECT_EQ(*text, c.expected) << c.first_line;
    }
  EXPECT_FALSE(read_listed_record_text(&library, 0, -1));
  EXPECT_FALSE(read_listed_record_text(nullptr, 0, 0));
  // A file seeks past its end without complaint, and gives nothing to read there.
  testing_support::TempDir dir;
  std::ifstream file(dir.write("lib.msl", kLibrary), std::ios::binary);
  const auto size = static_cast<std::int64_t>(std::string_view(kLibrary).size());
  for (std::int64_t position : {size, size + 10})
    EXPECT_FALSE(read_listed_record_text(&file, position, 0)) << position;
  // The file stays usable after that.
  const auto last = read_listed_record_text(&file, position_of(kLibrary, "NAMES: Propanol"), 2);
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, cases[2].expected);
}

TEST(RecordListPainterTest, ReadsARecordLongerThanTheFirstBufferWhole) {
  std::string record = "Name: Long\nNUM PEAKS: 900\n";
  for (int mz = 1; mz <= 900; ++mz) record += "(" + std::to_string(mz) + " 10)\n";
  ASSERT_GT(record.size(), 2 * kRecordTextStart);
  std::istringstream library(record + "Name: Next\n");
  const auto text = read_listed_record_text(&library, 0, 0);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, record);
}

// A library rewritten where a list keeps its file open, its record at the same place: the cached
// text holds until the libraries' generation is raised, then the new text is read.
TEST(RecordListPainterTest, ACachedTextHoldsOnlyForTheLibraryGenerationItWasReadIn) {
  std::istringstream file("NAME: benzene\r\nNUM PEAKS: 1\r\n");
  RecordTextCache cache;
  ASSERT_NE(cache.text({&file, 0}, 0), nullptr);
  EXPECT_EQ(cache.text({&file, 0}, 0)->substr(0, 13), "NAME: benzene");
  file.str("NAME: toluene\r\nNUM PEAKS: 1\r\n");
  file.clear();
  EXPECT_EQ(cache.text({&file, 0}, 0)->substr(0, 13), "NAME: benzene");  // still cached
  EXPECT_EQ(cache.reads(), 1);
  raise_library_generation();
  EXPECT_EQ(cache.text({&file, 0}, 0)->substr(0, 13), "NAME: toluene");
  EXPECT_EQ(cache.reads(), 2);
}

TEST(RecordListPainterTest, NameLinesCarryTheEditorsFlags) {
  struct Case {
    const char* text;
    int flag_mode;
    const char* expected;
  } cases[] = {
      {"NAME: Ethanol\nCALIB: 1\nLOG: 1\n", kFlagModeEditor, "cp Ethanol"},
      {"NAME: Ethanol\nCALIB: 0\nLOG: 1\n", kFlagModeEditor, "#p Ethanol"},
      {"NAME: Ethanol\nCALIB:1\nLOG: 2\n", kFlagModeEditor, "c# Ethanol"},
      {"NAME: Ethanol\n", kFlagModeEditor, "## Ethanol"},
      {"NUM PEAKS: 0\nCALIB: 1\n", kFlagModeEditor, "c#"},  // no name line: the flags alone
      {"NAME: Ethanol\nCALIB: 1\n", 0, " Ethanol"},         // other modes have no flags
      {"NUM PEAKS: 0\n", 0, ""},
      // The name is cut at a semicolon or the line end and trimmed; the first name line counts.
      {"CAS: 1\r\nname:   Ethyl alcohol ; ethanol\r\nNAME: Second\r\n", 0, " Ethyl alcohol"},
      {"NAME: Water  \r\n", 0, " Water"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_record_name_line(c.text, c.flag_mode), c.expected) << c.text;
  const std::string long_name(600, 'x');
  EXPECT_EQ(format_record_name_line("NAME:" + long_name + "\n", 0),
            " " + long_name.substr(0, kRecordNameLimit));
}

TEST(RecordListPainterTest, EachModeShowsItsTexts) {
  const std::string record = "NAME: Ethanol\r\nCAS: 64-17-5\r\nRI: 460\r\nCALIB: 1\r\n";
  const std::string bare = "NAME: Water\r\n";
  struct Case {
    const std::string* text;
    int mode;
    std::array<std::string, 2> expected;
  } cases[] = {
      {&record, kDrawRecordText, {"    64-17-5", ""}},
      {&bare, kDrawRecordText, {"Record     8", ""}},
      {&record, kDrawNameLine, {"c# Ethanol", ""}},
      {&record, kDrawTextAndName, {"    64-17-5", "c# Ethanol"}},
      {&record, kDrawRiAndName, {"RI = 460        ", "c# Ethanol"}},
      {&bare, kDrawRiAndName, {"No RI for #8", "## Water"}},
      {&record, 4, {"Error in ownerdraw listbox", ""}},
      {&record, -1, {"Error in ownerdraw listbox", ""}},
      {nullptr, kDrawTextAndName, {"", ""}},  // an unreadable record draws an empty line
  };
  for (const Case& c : cases)
    EXPECT_EQ(record_item_texts(c.text, 7, c.mode, kFlagModeEditor), c.expected) << c.mode;
}

class RecordListViewTest : public ::testing::Test {
 protected:
  // The suites of this test program share one application.
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) testing_support::TestApplication::start();
  }
};

// A repainted list reads no record again, and a selected item is filled with the highlight.
TEST_F(RecordListViewTest, RepaintsFromTheCacheAndHighlightsTheSelection) {
  std::string text;
  std::vector<std::int64_t> positions;
  for (int i = 0; i < 40; ++i) {
    positions.push_back(static_cast<std::int64_t>(text.size()));
    text += "Name: Compound " + std::to_string(i) + "\r\nCAS: 50-00-" + std::to_string(i % 10) +
            "\r\nNUM PEAKS: 1\r\n(31 999)\r\n\r\n";
  }
  std::istringstream library(text);
  QWidget page;
  page.resize(200, 200);
  auto* list = new QListView(&page);
  list->setGeometry(0, 0, 200, 200);
  RecordListItems items;
  RecordListModel records;
  for (int i = 0; i < 40; ++i) add_dazido_record_to_list(records, i, nullptr);
  items.set_records(records);
  auto* delegate = new RecordListDelegate(
      [&](int record) {
        return RecordLocation{&library, positions[record]};
      },
      kDrawTextAndName, 0, list);
  list->setModel(&items);
  list->setItemDelegate(delegate);
  measure_result_list_item(&page, list);
  list->selectionModel()->setCurrentIndex(items.index(1), QItemSelectionModel::ClearAndSelect);
  page.grab();  // lays the list out
  const int reads = delegate->cache().reads();
  const int rows = list->viewport()->height() / page.fontMetrics().height();
  EXPECT_GE(reads, rows - 1);
  EXPECT_LE(reads, rows + 1);
  const QImage first = page.grab().toImage();
  const QImage second = page.grab().toImage();
  EXPECT_EQ(delegate->cache().reads(), reads);
  EXPECT_TRUE(first == second);
  // The fill spans the list's whole width, right of any text.
  const auto inside_right = [&](int row) {
    const QRect item = list->visualRect(items.index(row));
    return list->viewport()->mapTo(&page, QPoint(list->viewport()->width() - 2, item.top() + 1));
  };
  EXPECT_EQ(first.pixelColor(inside_right(1)), list->palette().color(QPalette::Highlight));
  EXPECT_EQ(first.pixelColor(inside_right(2)), list->palette().color(QPalette::Base));
  EXPECT_EQ(items.record(1), 1);
  EXPECT_EQ(items.row_of(39), 39);
  EXPECT_EQ(items.row_of(40), -1);
}

}  // namespace
