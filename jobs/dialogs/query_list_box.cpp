// The check list.
#include "jobs/dialogs/query_list_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "jobs/dialogs/item_pictures.h"
#include "jobs/dialogs/picture_item.h"

namespace {

// Keeps a list whose check marks live in the low word of each item's datum, beside the owner's id
// in the high word. AddItem turns a plain 0 or 1 into a picture id, the delegate chooses the drawn
// picture from that id and the selection, and a press at the left edge swaps it. Storing the datum
// through setData makes the view repaint the item, so no drawing is requested by hand.
constexpr int kDatumRole = Qt::UserRole;
constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;

ClassItemHeight& query_list_height() {
  static ClassItemHeight height;
  return height;
}

std::uint32_t low_word(std::uint32_t datum) {
  return datum & 0xFFFF;
}

std::uint32_t with_low_word(std::uint32_t datum, std::uint32_t low) {
  // `low` must fit in 16 bits or it would spill into the owner's id. Datum 0x00070096 (150) with
  // 149 becomes 0x00070095.
  return (datum & 0xFFFF0000u) | low;
}

// The picture of a check state as it is drawn now: checked and selected, checked, or anything else.
int check_picture_id(std::uint32_t datum, bool selected) {
  if (low_word(datum) == kCheckedPicture)
    return selected ? kCheckedSelectedPicture : kCheckedPicture;
  return kUncheckedPicture;
}

}  // namespace

CQueryListBox::CQueryListBox(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  delegate_ = new PictureItemDelegate(
      [](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        const std::uint32_t datum = index.data(kDatumRole).toUInt();
        const QImage picture =
            item_picture(check_picture_id(datum, option.state.testFlag(QStyle::State_Selected)));
        // A low word of 0 draws no picture, but the text keeps the offset of the unchecked one and
        // stays in its column.
        draw_picture_item(painter, option, low_word(datum) != 0 ? picture : QImage(),
                          picture.width() + kTextGap, index.data(Qt::DisplayRole).toString());
      },
      [this] {
        return query_list_height().get([this] {
          return std::max(item_picture(kCheckedPicture).height(), fontMetrics().height());
        });
      },
      this);
  setItemDelegate(delegate_);
}

int CQueryListBox::AddItem(const std::string& text, std::uint32_t datum) {
  if (low_word(datum) == 0)
    datum = with_low_word(datum, kUncheckedPicture);
  else if (low_word(datum) == 1)
    datum = with_low_word(datum, kCheckedPicture);
  auto* entry =
      new QListWidgetItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  entry->setData(kDatumRole, datum);
  addItem(entry);
  return count() - 1;
}

std::uint32_t CQueryListBox::item_datum(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry != nullptr ? entry->data(kDatumRole).toUInt() : kNoItem;
}

bool CQueryListBox::is_checked(int index) const {
  return low_word(item_datum(index)) == kCheckedPicture;
}

void CQueryListBox::UpdateHorizontalExtent() {
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, fontMetrics().horizontalAdvance(item(i)->text()));
  // The sum repeats the drawing's offset of picture width and gap, so the longest text can be
  // scrolled fully into view. Later additions need another call.
  delegate_->extent = widest + item_picture(kCheckedPicture).width() + kTextGap;
  // The delegate's `extent` is a plain field the view does not watch; a new layout makes it ask
  // for the sizes again.
  doItemsLayout();
}

int CQueryListBox::HitTest(QPoint point, int& outside) const {
  outside = viewport()->rect().contains(point) ? 0 : 1;
  if (outside != 0) return -1;
  const QModelIndex index = indexAt(point);
  // Empty space below the last item also gives -1, but with `outside` at 0.
  return index.isValid() ? index.row() : -1;
}

void CQueryListBox::mousePressEvent(QMouseEvent* event) {
  int outside = 0;
  const int index = HitTest(event->position().toPoint(), outside);
  if (index < 0) return;  // outside the items: no selection change
  if (event->position().x() <= kCheckBoxEdge) {
    QListWidgetItem* entry = item(index);
    const std::uint32_t datum = entry->data(kDatumRole).toUInt();
    // Any low word other than 149 counts as unchecked and becomes checked.
    const bool checking = low_word(datum) != kCheckedPicture;
    entry->setData(kDatumRole,
                   with_low_word(datum, checking ? kCheckedPicture : kUncheckedPicture));
    // Unchecking ends here and leaves the selection as it was; checking goes on to the base class,
    // which handles the press as a normal selection.
    if (!checking) return;
  }
  QListWidget::mousePressEvent(event);
}
