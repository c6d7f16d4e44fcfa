// The metrics of the pane font that the layout and the axes work with, and their source in Qt.
#include "main/display/drawing/text_metrics.h"

#include <QFontMetrics>
#include <QString>

TextMetrics text_metrics_from(const QFontMetrics& metrics, int pixel_size) {
  TextMetrics m;
  m.ascent = metrics.ascent();
  m.descent = metrics.descent();
  m.height = m.ascent + m.descent;
  m.internal_leading = std::max(0, m.height - pixel_size);
  m.external_leading = std::max(0, metrics.leading());
  m.average_char_width = metrics.averageCharWidth();
  m.width = [metrics](std::string_view text) {
    return metrics.horizontalAdvance(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  };
  return m;
}
