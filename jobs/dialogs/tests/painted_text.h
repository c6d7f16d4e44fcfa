// The texts a widget paints, with where it paints them, for tests that read a window's words as
// the user sees them rather than the records behind them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace testing_support {

struct PaintedText {
  QPoint origin;  // the baseline's left end, in the widget's coordinates
  QString text;
  double width = 0;  // its advance in pixels
  QString font_family;
  bool bold = false;
};

// Every text item `widget` draws when it paints itself now, in the order drawn.
std::vector<PaintedText> painted_texts(QWidget& widget);

// Every text the widget paints inside its own rectangle, joined as painted_text_in joins them:
// what a user reads on a control.
QString painted_text(QWidget& widget);

// The texts whose origin lies inside `area`, joined in the order drawn with one blank between.
QString painted_text_in(const std::vector<PaintedText>& texts, const QRect& area);

// For every painted `title` (such as "Time:"), the title followed by the texts drawn on its
// baseline right of it, from left to right.
std::vector<std::vector<PaintedText>> rows_after_title(const std::vector<PaintedText>& texts,
                                                       const QString& title);
// The texts of a row that begin less than half the width of the text before them (less two
// pixels) beyond its end, each as "label after previous".
std::vector<std::string> crowded_in_row(const std::vector<PaintedText>& row);

}  // namespace testing_support
