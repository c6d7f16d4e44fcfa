// One cell of a strip of pictures painted into a control.
#include "main/shell/services/bitmap_strip.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

void paint_bitmap_strip(QPainter& painter, QWidget* control, const char* bitmap_name, int x0,
                        int y0, int width, int height, int cell) {
  if (control != nullptr) control->resize(width, height);
  const QPixmap strip(QString::fromLatin1(kBitmapResourceFolder) +
                      QString::fromLatin1(bitmap_name));
  if (strip.isNull()) return;
  painter.drawPixmap(0, 0, strip, x0 + width * cell, y0, width, height);
}
