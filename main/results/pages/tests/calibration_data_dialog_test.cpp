// The Calibration Data dialog: which lines of a calibration file are listed and how, where the
// listing stops, unreadable files, and the dialog over a file the engine's calibration wrote.
#include "main/results/pages/calibration_data_dialog.h"
#include "main/results/reading/calibration_lines.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/results/calibration.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks the calibration listing from single lines up to the finished dialog. Lines go straight to
// calibration_list_line, whole files go through the CalibrationDataDialog constructor or
// list_calibration_file, and the last test feeds the dialog a file that write_calibration_file
// produced, so writer and reader must agree on the format. Results are read back from the dialog's
// own controls, found by id, and compared as Latin-1 text with tabs and padding included.
class CalibrationDataDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  static std::vector<std::string> lines_of(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
      lines.push_back(list.item(i)->text().toLatin1().toStdString());
    return lines;
  }
  // Reads the "text" property, so it serves any control type that has one. The id must belong to a
  // control of the dialog, as the pointer found is used at once.
  static std::string text_of(QWidget& dialog, int id) {
    return find_control(&dialog, id)->property("text").toString().toLatin1().toStdString();
  }

  testing_support::TempDir dir;
};

TEST_F(CalibrationDataDialogTest, ListsLinesOfFiveWordsOrMore) {
  struct Case {
    const char* line;
    const char* listed;  // null: not listed
  };
  // Words one and two and everything from word five on are kept; words three and four are dropped.
  // "5.120" is padded on the left to 9 characters and "1000.0" to 8, while the 11 characters of
  // "123456.7890" simply widen their column. Trailing blanks or a carriage return do not count as
  // a fifth word.
  const Case cases[] = {
      {"5.120 1000.0 93 812 Decane", "    5.120\t  1000.0\tDecane"},
      {"5.120 1000.0 93 812 Decane\r", "    5.120\t  1000.0\tDecane"},
      // A name of several words stays whole; blanks around it go.
      {"  12.345   1600.0 88  40   Benzoic acid, methyl ester  ",
       "   12.345\t  1600.0\tBenzoic acid, methyl ester"},
      // Words longer than their columns are never cut.
      {"123456.7890 12345.6789 1 1 X", "123456.7890\t12345.6789\tX"},
      {"5.120 1000.0 93 812", nullptr},  // four words: no name
      {"5.120 1000.0 93 812  \r", nullptr},
      {"5.120", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string> listed = calibration_list_line(c.line);
    if (c.listed == nullptr) {
      // `*listed` is streamed only when the check fails, which is when it holds a value.
      EXPECT_FALSE(listed.has_value()) << *listed;
    } else {
      ASSERT_TRUE(listed.has_value());
      EXPECT_EQ(*listed, c.listed);
    }
  }
}

TEST_F(CalibrationDataDialogTest, ListingStopsAtTheStandardsAndQaqcSections) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> listed;
  };
  const std::string first = "5.120 1000.0 93 812 Decane\r\n";
  const std::string second = "7.004 1200.0 90 640 Dodecane\r\n";
  // A line that is too short is skipped and the listing goes on, but a section heading ends it
  // even if valid lines follow. With a blank before it, "INTSTD:" is an ordinary first word: "
  // INTSTD: a b c d" has five words, so it is listed with "a" as its second column and "d" as its
  // name.
  const Case cases[] = {
      {"to the end, LF only",
       "5.120 1000.0 93 812 Decane\n7.004 1200.0 90 640 Dodecane",
       {"    5.120\t  1000.0\tDecane", "    7.004\t  1200.0\tDodecane"}},
      {"short line passed over",
       first + "6.000 1100.0 80 90\r\n" + second,
       {"    5.120\t  1000.0\tDecane", "    7.004\t  1200.0\tDodecane"}},
      {"INTSTD: ends it", first + "INTSTD:\r\n" + second, {"    5.120\t  1000.0\tDecane"}},
      {"QA/QC: ends it", first + "QA/QC: 2 missed\r\n" + second, {"    5.120\t  1000.0\tDecane"}},
      {"only at a line's start",
       " INTSTD: a b c d\r\n" + first,
       {"  INTSTD:\t       a\td", "    5.120\t  1000.0\tDecane"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.write("run.CAL", c.text);
    CalibrationDataDialog dialog(nullptr, path);
    auto* list = find_control_as<QListWidget>(&dialog, kCalibrationList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lines_of(*list), c.listed);
    // Checked for each case, so the header must be there even when the file lists nothing.
    EXPECT_EQ(text_of(dialog, kCalibrationHeader), "RT\tRI\tNames");
  }
}

// A file that cannot be read answers 0 and leaves the list, the path and the header as they were.
TEST_F(CalibrationDataDialogTest, UnreadableFileAnswersZeroAndChangesNothing) {
  const std::string path = dir.write("good.CAL", "5.120 1000.0 93 812 Decane\r\n");
  CalibrationDataDialog dialog(nullptr, path);
  auto* list = find_control_as<QListWidget>(&dialog, kCalibrationList);
  ASSERT_EQ(list->count(), 1);
  const std::string shown = text_of(dialog, kCalibrationPath);
  // Only the file name is looked for, so the test does not depend on how much of the folder's path
  // the control shows.
  EXPECT_NE(shown.find("good.CAL"), std::string::npos) << shown;
  // Makes folder.CAL a folder: a path that exists but cannot be read as a file, unlike
  // missing.CAL.
  dir.write("folder.CAL/inside", "x");
  for (const std::string& bad : {dir.file("missing.CAL"), dir.file("folder.CAL")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list_calibration_file(&dialog, list, bad), 0);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(text_of(dialog, kCalibrationPath), shown);
  }
  // The failed calls must not spoil the dialog: the same list still takes a readable file.
  EXPECT_EQ(list_calibration_file(&dialog, list, path), 1);
}

// The file a calibration run writes is listed whole, one line per compound, and OK ends the
// dialog with 1.
TEST_F(CalibrationDataDialogTest, ShowsTheFileTheEnginesCalibrationWrites) {
  struct Standard {
    double rt, ri, match, sn;
    const char* name;
  };
  // In the order of the fields: retention time, retention index, match factor, signal-to-noise and
  // name. The last name holds a comma and a blank, to show that it survives being written and read
  // back as words.
  const Standard standards[] = {
      {3.412, 800, 94, 1250, "Octane"},          {4.978, 900, 91, 980, "Nonane"},
      {6.530, 1000, 95, 1410, "Decane"},         {8.012, 1100, 89, 760, "Undecane"},
      {9.405, 1200, 92, 1105, "Dodecane"},       {10.713, 1300, 90, 870, "Tridecane"},
      {11.944, 1400, 87, 655, "Tetradecane"},    {13.105, 1500, 93, 990, "Pentadecane"},
      {14.203, 1600, 88, 540, "Hexadecane, n-"},
  };
  std::vector<BestHit> hits;
  for (const Standard& s : standards) {
    BestHit hit;
    hit.calibration_compound = 1;
    hit.retention_time = s.rt;
    hit.library_ri = s.ri;
    hit.match_factor = s.match;
    hit.signal_to_noise = s.sn;
    // The name follows the NA tag, and only that part may appear in the list, as "Octane" does
    // below.
    hit.name_line = std::string("|CA|FO|NA") + s.name;
    hits.push_back(hit);
  }
  const std::string path = dir.file("ALKANES.CAL");
  const int written = write_calibration_file(path.c_str(), hits);
  ASSERT_EQ(written, static_cast<int>(std::size(standards)));

  CalibrationDataDialog dialog(nullptr, path);
  auto* list = find_control_as<QListWidget>(&dialog, kCalibrationList);
  // Asserted first, because front() and back() below need a list that is not empty.
  ASSERT_EQ(list->count(), written);
  EXPECT_EQ(lines_of(*list).front(), "    3.412\t   800.0\tOctane");
  // The index 1600 was given without decimals and comes back as "1600.0", padded to 8 characters;
  // the time keeps its three decimals.
  EXPECT_EQ(lines_of(*list).back(), "   14.203\t  1600.0\tHexadecane, n-");
  dialog.show();
  testing_support::save_screenshot(dialog, QStringLiteral("CALSTD"));

  // Queued before the blocking call below, so that it fires inside that dialog's event loop. The
  // control with id 1 is the OK button.
  QTimer::singleShot(0, [] {
    if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      find_control_as<QPushButton>(shown, 1)->click();
  });
  EXPECT_EQ(run_calibration_data_dialog(nullptr, path), 1);
}

}  // namespace
