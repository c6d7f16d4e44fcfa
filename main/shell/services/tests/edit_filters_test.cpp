// Tests of the numeric field filters, typed and pasted.
#include "main/shell/services/edit_filters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "jobs/dialogs/tests/test_application.h"

namespace {

// Installs each filter on a fresh line edit, feeds it key presses or clipboard text and compares
// what is left in the field. Unwanted characters are dropped one by one, and the rest of the input
// still gets in.
class EditFiltersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// The filters judge characters, not numbers: "1a2.5 -e3" becomes 12.53, as the sign and exponent
// letter go but the digit behind them stays. In the last case the paste lands behind the typed 7.
TEST_F(EditFiltersTest, OnlyTheCharactersOfTheKindGetIn) {
  struct Case {
    const char* name;
    void (*install)(QLineEdit*);
    const char* typed;
    const char* pasted;
    const char* text;
  };
  const Case cases[] = {
      {"digits, typed", install_digits_filter, "1 0.8-a", "", "108"},
      {"digits, pasted", install_digits_filter, "", "m/z 73.", "73"},
      {"decimal, typed", install_decimal_filter, "1a2.5 -e3", "", "12.53"},
      {"decimal, pasted", install_decimal_filter, "", "x0.25 mm", "0.25"},
      {"digits and blanks, typed", install_digits_blank_filter, "1 2.3,4", "", "1 234"},
      {"digits and blanks, pasted", install_digits_blank_filter, "7", "50-60 70", "75060 70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QLineEdit edit;
    c.install(&edit);
    edit.show();
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    // An empty paste leaves the clipboard alone, so text from an earlier case cannot get into a
    // typed one.
    if (*c.pasted != '\0') {
      QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
      edit.paste();
    }
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
  }
}

}  // namespace
