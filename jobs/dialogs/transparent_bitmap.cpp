// Transparent drawing and text measuring.
#include "jobs/dialogs/transparent_bitmap.h"

#include <QFontMetrics>
#include <QPainter>

// Swaps the key colour for the painter's background colour in a copy of the picture, rather than
// leaving those pixels undrawn, and measures text in the painter's font.
int DrawTransparentBitmap(QPainter& painter, int x, int y, const QImage& bitmap,
                          QColor transparent) {
  // 32-bit pixels let a scan line be read as QRgb; the caller's image stays unchanged.
  QImage work = bitmap.convertToFormat(QImage::Format_RGB32);
  const QRgb key = transparent.rgb();
  const QRgb background = painter.background().color().rgb();
  for (int row = 0; row < work.height(); ++row) {
    // The top byte is masked out below, so 0xffffffff and 0x00ffffff both match white.
    auto* pixels = reinterpret_cast<QRgb*>(work.scanLine(row));
    for (int column = 0; column < work.width(); ++column)
      if ((pixels[column] & 0xffffff) == (key & 0xffffff)) pixels[column] = background;
  }
  painter.drawImage(x, y, work);
  return 1;
}

void MeasureText(const QPainter& painter, const QString& text, int* width, int* height) {
  const QFontMetrics metrics(painter.font());
  if (width != nullptr) *width = metrics.horizontalAdvance(text);
  if (height != nullptr) *height = metrics.height();
}
