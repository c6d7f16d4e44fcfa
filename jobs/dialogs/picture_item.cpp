// The owner-drawn item and the delegate that calls it.
#include "jobs/dialogs/picture_item.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "jobs/dialogs/transparent_bitmap.h"

// Paints one item of an owner-drawn list and supplies the delegate through which Qt's item views
// reach that painting. The view calls paint and sizeHint, which pass the work to the two functions
// given at construction. Drawing goes background, text, picture, focus frame, so each later layer
// lies over the earlier ones, and the clip cuts off text that is too long for the item.
void draw_picture_item(QPainter& painter, const QStyleOptionViewItem& option, const QImage& picture,
                       int text_offset, const QString& text) {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette& palette = option.palette;
  const QColor background =
      selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
  const QColor foreground =
      selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
  painter.save();
  painter.fillRect(option.rect, background);
  painter.setClipRect(option.rect);
  painter.setPen(foreground);
  painter.setFont(option.font);
  const QRect text_area = option.rect.adjusted(text_offset, 0, 0, 0);
  painter.drawText(text_area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  if (!picture.isNull()) {
    painter.setBackground(background);
    DrawTransparentBitmap(painter, option.rect.left(), option.rect.top(), picture, Qt::white);
  }
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    painter.setPen(QPen(foreground, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen puts the right and bottom edges one pixel past the rectangle's size, so a
    // 100 x 16 item passes 99 x 15 to stay inside the clip.
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

int ClassItemHeight::get(const std::function<int()>& measure) {
  // -1 means not measured yet; once a height of 0 or more is kept, `measure` is not called again,
  // even for a list with another font.
  if (height_ < 0) height_ = measure();
  return height_;
}

PictureItemDelegate::PictureItemDelegate(Draw draw, Height height, QObject* parent)
    : QStyledItemDelegate(parent), draw_(std::move(draw)), height_(std::move(height)) {}

void PictureItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  draw_(*painter, option, index);
}

QSize PictureItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {extent > 0 ? extent : option.rect.width(), height_()};
}
