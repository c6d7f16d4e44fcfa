// Lists and labels whose texts hold tabs.
#include "main/results/tabbed_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kDefaultTabBaseWidths = 8;  // the tab width of a control without stops

// Draws the pieces of `text` from the left of `rect`, each at its start.
void draw_pieces(QPainter& painter, const QRect& rect, const QString& text,
                 const std::vector<int>& starts) {
  const QStringList pieces = text.split(QLatin1Char('\t'));
  // Pieces without a start are not drawn, so a `starts` list shorter than the text is no error.
  for (qsizetype i = 0; i < pieces.size() && i < static_cast<qsizetype>(starts.size()); ++i) {
    const int x = starts[static_cast<std::size_t>(i)];
    // The width shrinks by as much as the left edge moves, so the right edge stays that of `rect`.
    painter.drawText(QRect(rect.left() + x, rect.top(), rect.width() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieces[i]);
  }
}

// Lets the style draw the item without its text, so background, selection and focus look as usual,
// and then draws the pieces at the tab stops on top. Painting and size hint work out the starts in
// the same way, so the hint fits what is drawn.
class TabbedItemDelegate : public QStyledItemDelegate {
 public:
  TabbedItemDelegate(std::vector<int> dialog_units, QObject* parent)
      : QStyledItemDelegate(parent), dialog_units_(std::move(dialog_units)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The text is kept in `text` and cleared here before the style draws the item. Otherwise the
    // style would paint the whole line as well, under the pieces.
    item.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The view uses the same painter for other items, so the font and pen set below must not
    // outlast this one.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        (item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics metrics(item.font);
    const int base = metrics.averageCharWidth();
    draw_pieces(*painter, rect, text,
                tabbed_piece_starts(metrics, text, tab_stop_pixels(base, dialog_units_), base));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The inherited hint knows nothing of the stops, so its width is only the lower limit. The
    // line ends where its last piece starts plus that piece's own width, and two character widths
    // are added as a margin.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int base = metrics.averageCharWidth();
    const QString text = index.data().toString();
    const std::vector<int> starts =
        tabbed_piece_starts(metrics, text, tab_stop_pixels(base, dialog_units_), base);
    // `starts` is never empty, since splitting even an empty text gives one piece, so `back()` is
    // valid.
    const int width =
        starts.back() + metrics.horizontalAdvance(text.section(QLatin1Char('\t'), -1));
    size.setWidth(std::max(size.width(), width + 2 * base));
    return size;
  }

 private:
  // Kept in dialog units and turned into pixels at each paint, so the stops follow a change of
  // font.
  std::vector<int> dialog_units_;
};

}  // namespace

int dialog_base_width(const QWidget* control) {
  return std::max(1, control->fontMetrics().averageCharWidth());
}

std::vector<int> tab_stop_pixels(int base_width, std::span<const int> dialog_units) {
  std::vector<int> stops;
  stops.reserve(dialog_units.size());
  // A dialog unit is a quarter of the base width. Multiplying first keeps the fraction until the
  // end: 5 units at a base of 7 give 35 / 4 = 8, while 7 / 4 first would give 5.
  for (int units : dialog_units) stops.push_back(units * base_width / 4);
  return stops;
}

// A stop must lie beyond `x`; one exactly at `x` is passed over, so a tab always moves on. The
// stops have to be in rising order, as the first match is taken. Past the last stop its distance
// from 0 is repeated: with stops 60 and 100, an `x` of 130 goes to 200. Without stops and with a
// base of 6 the step is 48, so 50 goes to 96.
int next_tab_stop(std::span<const int> stops, int x, int base_width) {
  for (int stop : stops)
    if (stop > x) return stop;
  // A font that reports no character width still moves on by a tab of at least 8 pixels.
  const int step = !stops.empty() && stops.back() > 0
                       ? stops.back()
                       : kDefaultTabBaseWidths * std::max(1, base_width);
  return (x / step + 1) * step;
}

std::vector<int> tabbed_piece_starts(const QFontMetrics& metrics, const QString& text,
                                     std::span<const int> stops, int base_width) {
  const QStringList pieces = text.split(QLatin1Char('\t'));
  std::vector<int> starts;
  int x = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    // The first piece stays at 0, and each later one moves to the stop after the end of the piece
    // before it. A long piece thus pushes the next one further along instead of being drawn over,
    // and two tabs in a row move on two stops.
    if (i > 0) x = next_tab_stop(stops, x, base_width);
    starts.push_back(x);
    x += metrics.horizontalAdvance(pieces[i]);
  }
  return starts;
}

void set_list_tab_stops(QAbstractItemView* list, std::span<const int> dialog_units) {
  // Fetched before the new delegate is set, because the view neither owns nor deletes the one it
  // gives up. Only a delegate that is a child of this list is deleted, as another may be shared;
  // without this, repeated calls would pile them up until the list is destroyed.
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(
      new TabbedItemDelegate(std::vector<int>(dialog_units.begin(), dialog_units.end()), list));
  if (old != nullptr && old->parent() == list) old->deleteLater();
}

TabbedLabel::TabbedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TabbedLabel::set_tab_stops(std::span<const int> dialog_units, QAbstractItemView* list) {
  // The list may be null. The label then places its pieces by its own font and stops.
  list_ = list;
  dialog_units_.assign(dialog_units.begin(), dialog_units.end());
  update();
}

void TabbedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  std::vector<int> starts;
  // The label lines up with the columns of the list's first row, measured in the list's font. An
  // empty list has no row to measure, so the label falls back to its own stops.
  if (list_ != nullptr && list_->model() != nullptr && list_->model()->rowCount() > 0) {
    const QFontMetrics metrics(list_->font());
    const int base = std::max(1, metrics.averageCharWidth());
    const QString first = list_->model()->index(0, 0).data().toString();
    starts = tabbed_piece_starts(metrics, first, tab_stop_pixels(base, dialog_units_), base);
    // The list's text begins behind its frame and the item's margin.
    const QRect item = list_->visualRect(list_->model()->index(0, 0));
    // The list and the label are different widgets, so both left edges are taken in screen
    // coordinates before they are subtracted.
    const int offset = list_->viewport()->mapToGlobal(item.topLeft()).x() -
                       mapToGlobal(contentsRect().topLeft()).x() +
                       list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) +
                       1;
    for (int& start : starts) start += offset;
  }
  const std::vector<int> own = tabbed_piece_starts(
      fontMetrics(), text(), tab_stop_pixels(dialog_base_width(this), dialog_units_),
      dialog_base_width(this));
  // Pieces beyond the list's columns, or without a list line, follow the label's own stops.
  for (std::size_t i = starts.size(); i < own.size(); ++i) starts.push_back(own[i]);
  draw_pieces(painter, contentsRect(), text(), starts);
}
