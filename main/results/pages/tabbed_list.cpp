// Lists and labels whose texts hold tabs.
#include "main/results/pages/tabbed_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int kDefaultTabBaseWidths = 8;  // the tab width of a control without stops

// Draws the pieces of a line from the left of `rect`, each at its start.
void draw_pieces(QPainter& painter, const QRect& rect, const QStringList& pieces,
                 const std::vector<int>& starts) {
  for (qsizetype i = 0; i < pieces.size() && i < static_cast<qsizetype>(starts.size()); ++i) {
    const int x = starts[static_cast<std::size_t>(i)];
    painter.drawText(QRect(rect.left() + x, rect.top(), rect.width() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieces[i]);
  }
}

// A list line laid out at its tab stops in a text rectangle `width` wide: its pieces, a piece
// that runs past the end shortened in its middle, and where each begins.
struct FittedLine {
  QStringList pieces;
  std::vector<int> starts;
  bool shortened = false;
};

FittedLine fit_line(const QFontMetrics& metrics, const QString& text,
                    const std::vector<int>& dialog_units, int width) {
  const int base = metrics.averageCharWidth();
  FittedLine line{text.split(QLatin1Char('\t')),
                  tabbed_piece_starts(metrics, text, tab_stop_pixels(base, dialog_units), base)};
  for (qsizetype i = 0; i < line.pieces.size(); ++i) {
    const int room = std::max(0, width - line.starts[static_cast<std::size_t>(i)]);
    if (metrics.horizontalAdvance(line.pieces[i]) <= room) continue;
    line.pieces[i] = metrics.elidedText(line.pieces[i], Qt::ElideMiddle, room);
    line.shortened = true;
  }
  return line;
}

class TabbedItemDelegate : public QStyledItemDelegate {
 public:
  TabbedItemDelegate(std::vector<int> dialog_units, TabbedLines lines, QObject* parent)
      : QStyledItemDelegate(parent), dialog_units_(std::move(dialog_units)), lines_(lines) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QWidget* view = option.widget;
    QStyleOptionViewItem item = option;
    QRect rect;
    const FittedLine line = fitted_line(item, index, view, rect);
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        (item.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text));
    draw_pieces(*painter, rect, line.pieces, line.starts);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int base = metrics.averageCharWidth();
    // A line as wide as the list asks for no width of its own: the list gives it its width.
    if (lines_ == TabbedLines::kListWidth) return {2 * base, size.height()};
    const QString text = index.data().toString();
    const std::vector<int> starts =
        tabbed_piece_starts(metrics, text, tab_stop_pixels(base, dialog_units_), base);
    const int width =
        starts.back() + metrics.horizontalAdvance(text.section(QLatin1Char('\t'), -1));
    size.setWidth(std::max(size.width(), width + 2 * base));
    return size;
  }

  // A shortened line shows itself whole as its tooltip, the pieces joined by blanks.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || !index.isValid())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    QRect rect;
    if (!fitted_line(item, index, view, rect).shortened)
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data().toString();
    QToolTip::showText(event->globalPos(),
                       text.split(QLatin1Char('\t')).join(QLatin1Char(' ')).trimmed(), view,
                       option.rect);
    event->setAccepted(true);
    return true;
  }

 private:
  // The line of `index` fitted to the item's text rectangle, which goes to `rect`; `item` gets
  // the item's options without its text, as the item is drawn under the line.
  FittedLine fitted_line(QStyleOptionViewItem& item, const QModelIndex& index, const QWidget* view,
                         QRect& rect) const {
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    return fit_line(QFontMetrics(item.font), text, dialog_units_, rect.width());
  }

  std::vector<int> dialog_units_;
  TabbedLines lines_;
};

}  // namespace

int dialog_base_width(const QWidget* control) {
  return std::max(1, control->fontMetrics().averageCharWidth());
}

std::vector<int> tab_stop_pixels(int base_width, std::span<const int> dialog_units) {
  std::vector<int> stops;
  stops.reserve(dialog_units.size());
  for (int units : dialog_units) stops.push_back(units * base_width / 4);
  return stops;
}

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
    if (i > 0) x = next_tab_stop(stops, x, base_width);
    starts.push_back(x);
    x += metrics.horizontalAdvance(pieces[i]);
  }
  return starts;
}

void set_list_tab_stops(QAbstractItemView* list, std::span<const int> dialog_units,
                        TabbedLines lines) {
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(new TabbedItemDelegate(
      std::vector<int>(dialog_units.begin(), dialog_units.end()), lines, list));
  if (old != nullptr && old->parent() == list) old->deleteLater();
}

TabbedLabel::TabbedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TabbedLabel::set_tab_stops(std::span<const int> dialog_units, QAbstractItemView* list) {
  list_ = list;
  dialog_units_.assign(dialog_units.begin(), dialog_units.end());
  update();
}

void TabbedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  std::vector<int> starts;
  if (list_ != nullptr && list_->model() != nullptr && list_->model()->rowCount() > 0) {
    const QFontMetrics metrics(list_->font());
    const int base = std::max(1, metrics.averageCharWidth());
    const QString first = list_->model()->index(0, 0).data().toString();
    starts = tabbed_piece_starts(metrics, first, tab_stop_pixels(base, dialog_units_), base);
    // The list's text begins behind its frame and the item's margin.
    const QRect item = list_->visualRect(list_->model()->index(0, 0));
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
  draw_pieces(painter, contentsRect(), text().split(QLatin1Char('\t')), starts);
}
