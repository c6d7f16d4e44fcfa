// Drawing one item of the owner-drawn lists: selection colours, the text opaque behind the
// picture's place, the picture with white transparent and the focus rectangle.
#pragma once

#include <QImage>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QPainter;

constexpr int kTextGap = 4;  // pixels between a picture's right edge and the text

// Draws the item into option.rect: the text from x = left + `text_offset`, the picture (when not
// null) at the top-left corner.
void draw_picture_item(QPainter& painter, const QStyleOptionViewItem& option, const QImage& picture,
                       int text_offset, const QString& text);

// The per-class item height: computed at the first request, then kept for every list of the
// class.
class ClassItemHeight {
 public:
  int get(const std::function<int()>& measure);

 private:
  int height_ = -1;
};

// A delegate that hands each item to the list's own drawing and answers the class's height.
class PictureItemDelegate : public QStyledItemDelegate {
 public:
  using Draw = std::function<void(QPainter&, const QStyleOptionViewItem&, const QModelIndex&)>;
  using Height = std::function<int()>;
  PictureItemDelegate(Draw draw, Height height, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  int extent = 0;  // the width items ask for (the horizontal scroll extent), 0: the view's

 private:
  Draw draw_;
  Height height_;
};
