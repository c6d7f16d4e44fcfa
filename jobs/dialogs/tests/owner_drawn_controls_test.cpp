// The owner-drawn picture lists, the check list, the numeric edit and transparent drawing, as
// they paint and as a user clicks and types into them.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <vector>

#include "jobs/dialogs/float_edit.h"
#include "jobs/dialogs/item_pictures.h"
#include "jobs/dialogs/picture_lists.h"
#include "jobs/dialogs/query_list_box.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/test_application.h"
#include "jobs/dialogs/transparent_bitmap.h"

namespace {

// One application serves the whole suite, started before the first test and stopped after the
// last. The widgets are locals of the tests, so they are gone before it stops. Drawing is checked
// in two ways: painted_texts gives the words and their positions, while shows_picture compares the
// pixels of a grabbed view.
class OwnerDrawnControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// Finds the first item whose text matches exactly, or returns null, which the tests use to prove
// that something was not painted. The pointer leads into `texts`, so that vector must outlive it.
const testing_support::PaintedText* painted(const std::vector<testing_support::PaintedText>& texts,
                                            const QString& text) {
  for (const testing_support::PaintedText& item : texts)
    if (item.text == text) return &item;
  return nullptr;
}

// True when the view shows the picture at its top-left corner, white in `background`.
bool shows_picture(QWidget& viewport, const QImage& picture, QRgb background) {
  const QImage shown = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // White stands for the transparent parts of a picture, so the view must show its own
      // background there. All other pixels must match exactly.
      const QRgb expected =
          picture.pixel(x, y) == qRgb(255, 255, 255) ? background : picture.pixel(x, y);
      // The top byte is alpha and is masked out, so two pixels of the same colour but different
      // alpha count as equal.
      if ((shown.pixel(x, y) & 0xffffff) != (expected & 0xffffff)) return false;
    }
  return true;
}

TEST_F(OwnerDrawnControlsTest, AListItemShowsItsPictureAndItsNameBehindIt) {
  const int ids[] = {kFolderPicture, kParentFolderPicture, kUnusedListPicture};
  // The low word of the datum names the picture. The first four characters of the stored text are
  // a prefix that is not painted, so "0131name" shows as "name". With ids set the name starts at x
  // 21, without them at 4: the 17 pixels for the picture are kept free only when there is one.
  struct Case {
    bool with_ids;
    const char* stored;
    std::uint32_t datum;
    const char* shown;
    int text_x;
  } cases[] = {
      {true, "0131name", (16u << 16) | kFolderPicture, "name", 17 + 4},
      {false, "0131name", (16u << 16) | kFolderPicture, "name", 4},  // no ids: no picture
  };
  for (const Case& c : cases) {
    CListBoxOD list(nullptr);
    list.resize(200, 100);
    if (c.with_ids) list.SetBitmapIds(3, ids);
    list.AddItem(c.stored, c.datum);
    list.show();
    const auto texts = testing_support::painted_texts(*list.viewport());
    const testing_support::PaintedText* name = painted(texts, QString::fromLatin1(c.shown));
    ASSERT_NE(name, nullptr) << c.with_ids;
    EXPECT_EQ(name->origin.x(), c.text_x);
    EXPECT_EQ(painted(texts, QString::fromLatin1(c.stored)), nullptr) << "the prefix is not shown";
    const QRgb base = list.palette().color(QPalette::Base).rgb();
    // Compared with with_ids rather than with true, so the case without ids also proves that no
    // picture is painted.
    EXPECT_EQ(shows_picture(*list.viewport(), item_picture(kFolderPicture), base), c.with_ids);
  }
}

// The items are added out of order. The hidden prefix takes part in the sorting, so 0130 comes
// before 0131 and 0137, and only within 0131 do the names decide.
TEST_F(OwnerDrawnControlsTest, ListItemsAreSortedByTheirTextAndKeepTheirDatum) {
  CListBoxOD list(nullptr);
  list.AddItem("0137RUN.D", (16u << 16) | kAgilentDataPicture);
  list.AddItem("0130 ..", (16u << 16) | kParentFolderPicture);
  list.AddItem("0131beta", (16u << 16) | kFolderPicture);
  list.AddItem("0131Alpha", (16u << 16) | kFolderPicture);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.item_text(0), "0130 ..");
  EXPECT_EQ(list.item_text(1), "0131Alpha");
  EXPECT_EQ(list.item_text(2), "0131beta");
  EXPECT_EQ(list.item_text(3), "0137RUN.D");
  // This item was added first and ends in row 3, so its datum must have moved with it.
  EXPECT_EQ(list.item_datum(3), (16u << 16) | kAgilentDataPicture);
  // Row 4 is one past the end and answers with all bits set instead of a datum.
  EXPECT_EQ(list.item_datum(4), 0xFFFFFFFFu);
}

TEST_F(OwnerDrawnControlsTest, AComboItemInAngleBracketsShowsWithoutThem) {
  const int ids[] = {kCdDrivePicture, kFixedDiskPicture};
  CComboBoxOD box(nullptr);
  box.resize(160, 24);
  box.SetBitmapIds(2, ids);
  box.AddItem("<x>", kFixedDiskPicture);
  // The closed box paints only its current item, so one must be selected before the text is
  // recorded.
  box.setCurrentIndex(0);
  box.show();
  const auto texts = testing_support::painted_texts(box);
  EXPECT_NE(painted(texts, QStringLiteral("x")), nullptr);
  EXPECT_EQ(painted(texts, QStringLiteral("<x>")), nullptr);
}

TEST_F(OwnerDrawnControlsTest, TheCheckListTogglesOnlyOnItsLeftEdge) {
  CQueryListBox list(nullptr);
  list.resize(200, 120);
  list.AddItem("first", 1u << 16);
  list.AddItem("second", 2u << 16);
  list.show();
  QWidget* viewport = list.viewport();
  // visualItemRect gives viewport coordinates, the same that the mouse clicks below use.
  const int row = list.visualItemRect(list.item(0)).center().y();
  const int second_row = list.visualItemRect(list.item(1)).center().y();
  auto click = [&](int x, int y) { QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(x, y)); };

  // x 13 is the last column that toggles and x 14 the first that does not, so the clicks test both
  // sides of the border.
  click(13, row);
  EXPECT_TRUE(list.is_checked(0));
  EXPECT_EQ(list.currentRow(), 0) << "checking selects";
  click(13, row);
  EXPECT_FALSE(list.is_checked(0));
  EXPECT_EQ(list.currentRow(), 0);
  click(14, second_row);
  EXPECT_FALSE(list.is_checked(1));
  EXPECT_EQ(list.currentRow(), 1) << "beside the box a click only selects";
  click(13, second_row);
  EXPECT_TRUE(list.is_checked(1));
  // Two clicks have left row 0 unchecked, and row 1 is now current, so the top-left corner must
  // show the unchecked picture on the plain base colour.
  EXPECT_TRUE(shows_picture(*viewport, item_picture(kUncheckedPicture),
                            list.palette().color(QPalette::Base).rgb()));
  // A point below the viewport gives row -1 and sets the flag to 1; a point on the first row must
  // set it back to 0, not merely leave it alone.
  int outside = 0;
  EXPECT_EQ(list.HitTest(QPoint(5, viewport->height() + 5), outside), -1);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(list.HitTest(QPoint(5, row), outside), 0);
  EXPECT_EQ(outside, 0);
}

// A low word of 1 becomes the checked picture and 0 the unchecked one, while a low word that
// already is a picture id stays. The high word, here 5, 7 and 9, must come through unchanged.
TEST_F(OwnerDrawnControlsTest, CheckListItemsTakeTheirCheckStateFromTheLowWord) {
  CQueryListBox list(nullptr);
  list.AddItem("checked", (5u << 16) | 1);
  list.AddItem("unchecked", 7u << 16);
  list.AddItem("kept", (9u << 16) | kCheckedPicture);
  EXPECT_EQ(list.item_datum(0), (5u << 16) | kCheckedPicture);
  EXPECT_EQ(list.item_datum(1), (7u << 16) | kUncheckedPicture);
  EXPECT_EQ(list.item_datum(2), (9u << 16) | kCheckedPicture);
}

TEST_F(OwnerDrawnControlsTest, TheNumericEditSwallowsOtherCharactersWithABeep) {
  CFloatEdit edit(nullptr);
  int beeps = 0;
  // Replaces the sound with a counter, so that each refused key can be counted.
  edit.beep = [&] { ++beeps; };
  edit.show();
  // The 'e' is refused, which gives the one beep and leaves "1-3".
  QTest::keyClicks(&edit, "1e-3");
  EXPECT_EQ(edit.text(), QStringLiteral("1-3"));
  EXPECT_EQ(beeps, 1);
  // Signs and points are accepted anywhere, since only single characters are judged and not the
  // number as a whole. The text grows to "1-3+.5", Backspace takes the 5, and Delete at the start
  // takes the 1. These editing keys must not beep.
  QTest::keyClicks(&edit, "+.5");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), QStringLiteral("-3+."));
  EXPECT_EQ(beeps, 1);
}

// The white corners are the transparent colour and must turn blue, the painter's background,
// rather than let the green target through. Drawn at (1, 1), the bitmap's corner (3, 3) lands on
// target pixel (4, 4), and its red pixel (1, 1) on (2, 2).
TEST_F(OwnerDrawnControlsTest, TransparentPixelsTakeThePaintersBackground) {
  QImage bitmap(4, 4, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  for (QPoint corner : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)})
    bitmap.setPixel(corner, qRgb(255, 255, 255));
  QImage target(6, 6, QImage::Format_RGB32);
  target.fill(Qt::green);
  QPainter painter(&target);
  painter.setBackground(Qt::blue);
  EXPECT_EQ(DrawTransparentBitmap(painter, 1, 1, bitmap, Qt::white), 1);
  int width = 0;
  int height = 0;
  // Only the relation is checked, because the exact size depends on the font in use.
  MeasureText(painter, QStringLiteral("Wide text"), &width, &height);
  // Painting is finished before the target's pixels are read.
  painter.end();
  EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(4, 4), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(0, 0), qRgb(0, 255, 0)) << "outside the bitmap nothing changes";
  EXPECT_GT(width, height);
  EXPECT_GT(height, 0);
}

}  // namespace
