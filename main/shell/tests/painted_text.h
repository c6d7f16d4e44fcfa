// The texts a widget paints, with where it paints them, for tests that read a window's words as
// the user sees them rather than the records behind them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace testing_support {

struct PaintedText {
  QPoint origin;  // the baseline's left end, in the widget's coordinates
  QString text;
  double width = 0;  // its advance in pixels
};

// Every text item `widget` draws when it paints itself now, in the order drawn.
std::vector<PaintedText> painted_texts(QWidget& widget);

// The texts whose origin lies inside `area`, joined in the order drawn with one blank between.
QString painted_text_in(const std::vector<PaintedText>& texts, const QRect& area);

}  // namespace testing_support
