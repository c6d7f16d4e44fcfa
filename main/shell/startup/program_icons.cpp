// The program's icons, drawn as small signs: a chromatogram peak and a row of spectrum bars.
#include "main/shell/startup/program_icons.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kIconSize = 32;

QPixmap sign(QColor field, bool spectrum) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(field);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::white, 2));
  if (spectrum) {
    for (int x = 6, h = 12; x < 28; x += 5, h = (h * 7) % 19 + 4)
      painter.drawLine(x, 27, x, 27 - h);
  } else {
    painter.drawLine(4, 26, 12, 26);
    painter.drawLine(12, 26, 16, 6);
    painter.drawLine(16, 6, 20, 26);
    painter.drawLine(20, 26, 28, 26);
  }
  return pixmap;
}

}  // namespace

QPixmap program_icon() {
  return sign(QColor(0x1f, 0x4e, 0x9a), false);
}

QPixmap search_program_icon() {
  return sign(QColor(0x2e, 0x7d, 0x32), true);
}
