// Tests of the shared window and text routines.
#include "main/shell/services/window_utilities.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <regex>

#include "jobs/dialogs/tests/test_application.h"
#include "jobs/dialogs/window_placement.h"

namespace {

// Checks the shared window and text routines, mostly with tables of inputs and expected results.
// The text-fitting tests measure with a fixed ten pixels a character, so the expected lengths can
// be worked out by hand and depend on no font. The window tests need the test application and its
// primary screen, and they compare frame positions after the windows have been shown.
class WindowUtilitiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// Ten pixels a character.
int ten_each(std::string_view text) {
  return static_cast<int>(text.size()) * 10;
}

TEST_F(WindowUtilitiesTest, TextBreaksAtAGoodPlaceOnlyBeyondTheFirstThird) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    int length;
  };
  // A prefix fits only while it is narrower than the width: at 50 pixels five characters already
  // reach it, so four fit. At 100 pixels nine fit, and a break position counts when three times it
  // exceeds nine. The blank in "a bcdef..." gives position 2, and 6 is too little, so the text is
  // cut at 9; the blank in "abcdef ghi..." gives 7, and 21 is enough.
  const Case cases[] = {
      {"fits whole", "abc def", 100, 7},
      {"no break character: at the width", "abcdefghijklmnop", 50, 4},
      {"the only blank in the first third: at the width", "a bcdefghijklmnop", 100, 9},
      {"a blank beyond the first third", "abcdef ghijklmnop", 100, 7},
      {"before a comma", "abcdefg,hijklmnop", 100, 7},
      {"after an opening bracket", "abcde(fghijklmnop", 100, 6},
      {"never empty", "abcdef", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_text_break(ten_each, c.text, c.width, " ([.-", "!,)]*"), c.length);
  }
}

TEST_F(WindowUtilitiesTest, WrappedLinesAreIndentedAndEndWithTheLastLineEnd) {
  // Ten characters fit below 110 pixels and the blank gives a break at 7, so the first line is
  // "abcdef " with its blank kept. The remaining ten characters measure 100 and go out whole. The
  // indent that would follow the last line end is cut off.
  EXPECT_EQ(wrap_text_for_edit(ten_each, "abcdef ghij klmno", 110),
            "abcdef \r\n        ghij klmno\r\n");
  EXPECT_EQ(wrap_text_for_edit(ten_each, "short", 100), "short\r\n");
}

TEST_F(WindowUtilitiesTest, TrimCopyTakesOffBlanksAndLineEnds) {
  struct Case {
    std::string source;
    int count;
    std::string trimmed;
  };
  // In " \r" the CR is the first character left after the leading blank, so it stays although it
  // would be taken off at the end of a longer text.
  const Case cases[] = {
      {"  ab \r\n", 7, "ab"},        {"   ", 3, ""}, {" \r", 2, "\r"},
      {"  ab cd  tail", 9, "ab cd"}, {"x", 1, "x"},  {"ab\0cd", 5, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(trim_copy(c.source, c.count), c.trimmed);
  }
}

TEST_F(WindowUtilitiesTest, DateTimeIsTheTwentyFourCharacterText) {
  // The day of the month may be padded with a blank, so its first place allows one.
  const std::regex form(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  EXPECT_TRUE(std::regex_match(format_date_time(0), form)) << format_date_time(0);
  const std::string labelled = format_date_time(1);
  // Checked first because substr(15) below needs the label's 15 characters to be there.
  ASSERT_EQ(labelled.rfind("Date and Time: ", 0), 0u);
  EXPECT_TRUE(std::regex_match(labelled.substr(15), form)) << labelled;
}

TEST_F(WindowUtilitiesTest, CentringKeepsTheWindowOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QDialog owner;
  owner.setGeometry(100, 100, 400, 300);
  owner.show();
  struct Case {
    const char* name;
    QSize size;
    QPoint corner;
  };
  const Case cases[] = {
      {"over the owner", QSize(200, 100), QPoint(0, 0)},  // corner computed below
      {"larger than the screen", screen.size() + QSize(200, 200), QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog(&owner);
    dialog.setFixedSize(c.size);
    // Shown before it is centred, so that the frame size used below is the one the window really
    // has.
    dialog.show();
    center_dialog(&dialog);
    QPoint expected = c.corner;
    // Only the dialog that is smaller than the screen has its corner computed. Without window
    // frames that is 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200 down.
    if (c.size.width() < screen.width()) {
      const QRect o = owner.frameGeometry();
      const QSize r = dialog.frameGeometry().size();
      expected =
          QPoint(o.left() + (o.width() - r.width()) / 2, o.top() + (o.height() - r.height()) / 2);
    }
    EXPECT_EQ(dialog.frameGeometry().topLeft(), expected);
  }
  QDialog big;
  big.setFixedSize(screen.size() + QSize(50, 50));
  big.show();
  center_window_on_screen(&big);
  // Plain centring would put the corner at -25, -25. It is held at the screen's origin so that the
  // window's top left stays reachable.
  EXPECT_EQ(big.frameGeometry().topLeft(), QPoint(0, 0));
  const QSize before = owner.size();
  grow_window(&owner, 30, -20);
  EXPECT_EQ(owner.size(), before + QSize(30, -20));
}

TEST_F(WindowUtilitiesTest, LabelsOfTheSecondHalfGetTheirPartners) {
  const char* const table[] = {"Height", "Area", "Tall", "Surface"};
  struct Case {
    const char* text;
    const char* translated;
  };
  // With four entries the partner lies two places earlier: "Tall" at 2 gives "Height" at 0. A text
  // of the first half, or one not in the table, comes back unchanged.
  const Case cases[] = {{"Tall", "Height"}, {"Surface", "Area"}, {"Height", "Height"}, {"x", "x"}};
  for (const Case& c : cases) EXPECT_EQ(translate_label(c.text, table, 4), c.translated) << c.text;
}

}  // namespace
