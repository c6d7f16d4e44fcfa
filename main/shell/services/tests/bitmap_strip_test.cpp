// A cell of a strip of pictures: the cell asked for lands at the painter's origin, the control
// takes the cell's size, and a missing bitmap paints nothing.
#include "main/shell/services/bitmap_strip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "jobs/dialogs/tests/test_application.h"

namespace {

class BitmapStripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// The strip STRIPTEST: a grey top row above three 4 x 2 cells, red, green and blue.
TEST_F(BitmapStripTest, CopiesTheCellOfItsIndex) {
  struct Case {
    const char* bitmap;
    int cell;
    QRgb expected;  // every pixel of the 4 x 2 target
  } cases[] = {
      {"STRIPTEST", 0, qRgb(255, 0, 0)},
      {"STRIPTEST", 1, qRgb(0, 255, 0)},
      {"STRIPTEST", 2, qRgb(0, 0, 255)},
      {"NOSUCHBITMAP", 1, qRgb(1, 2, 3)},  // the target's own fill stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitmap << " cell " << c.cell);
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    QWidget control;
    control.setGeometry(7, 9, 50, 40);
    {
      QPainter painter(&target);
      paint_bitmap_strip(painter, &control, c.bitmap, 0, 1, 4, 2, c.cell);
    }
    EXPECT_EQ(control.size(), QSize(4, 2));
    EXPECT_EQ(control.pos(), QPoint(7, 9));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(target.pixel(x, y), c.expected) << x << "," << y;
  }
}

}  // namespace
