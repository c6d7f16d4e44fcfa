// The print canvas over a QPainter.
#include "main/results/printing/qt_print_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Draws the report through a QPainter that the caller keeps active on the page device. The
// constructor builds the four fonts once for the device's resolution; select_font then only swaps
// them, and the measuring methods read the painter's current font, so a text must be measured
// under the font it is drawn in. Texts are taken as Latin-1, one character a byte.
constexpr const char* kBodyFace = "Liberation Sans";   // stands in for the body's sans face
constexpr const char* kFixedFace = "Liberation Mono";  // stands in for the fixed-pitch face
constexpr double kPointsPerInch = 72.0;

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The painter must already be active here, because the font sizes depend on its device's
// resolution.
QtPrintCanvas::QtPrintCanvas(QPainter& painter, std::function<bool()> new_page)
    : painter_(painter), new_page_(std::move(new_page)) {
  for (PrintFont font :
       {PrintFont::kPlain, PrintFont::kUnderlined, PrintFont::kCourier8, PrintFont::kCourier10})
    fonts_[static_cast<std::size_t>(font)] = qfont(font);
  painter_.setFont(fonts_[static_cast<std::size_t>(font_)]);
  painter_.setPen(Qt::black);
}

int QtPrintCanvas::page_width() const {
  return painter_.device()->width();
}

int QtPrintCanvas::page_height() const {
  return painter_.device()->height();
}

int QtPrintCanvas::resolution() const {
  return painter_.device()->logicalDpiY();
}

QFont QtPrintCanvas::qfont(PrintFont font) const {
  if (font == PrintFont::kPlain || font == PrintFont::kUnderlined) {
    QFont plain(QString::fromLatin1(kBodyFace));  // the default point size
    plain.setUnderline(font == PrintFont::kUnderlined);
    return plain;
  }
  const int points = font == PrintFont::kCourier8 ? 8 : 10;
  QFont fixed(QString::fromLatin1(kFixedFace));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  fixed.setWeight(QFont::DemiBold);
  // Points become device pixels: 8 points at 600 pixels an inch are 8 * 600 / 72 = 66.7, rounded
  // to 67. The lower limit of 1 keeps the size valid for Qt on a very coarse device.
  fixed.setPixelSize(
      std::max(1, static_cast<int>(std::lround(points * resolution() / kPointsPerInch))));
  return fixed;
}

PrintFont QtPrintCanvas::select_font(PrintFont font) {
  const PrintFont previous = font_;
  font_ = font;
  painter_.setFont(fonts_[static_cast<std::size_t>(font)]);
  return previous;
}

int QtPrintCanvas::char_height() const {
  return painter_.fontMetrics().height();
}

int QtPrintCanvas::leading() const {
  // Some fonts report a negative leading, which would pull lines together; it counts as none.
  return std::max(0, painter_.fontMetrics().leading());
}

int QtPrintCanvas::text_width(std::string_view text) const {
  return painter_.fontMetrics().horizontalAdvance(latin1(text));
}

int QtPrintCanvas::average_char_width() const {
  return painter_.fontMetrics().averageCharWidth();
}

void QtPrintCanvas::draw_text(int x, int y, std::string_view text) {
  // QPainter places text by its baseline, so the ascent is added to turn the top edge into one.
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), latin1(text));
}

void QtPrintCanvas::begin_page() {
  // The painter starts out on the first page, so the first call only counts; later calls ask for a
  // new page.
  if (pages_begun_++ > 0 && new_page_) new_page_();
}
