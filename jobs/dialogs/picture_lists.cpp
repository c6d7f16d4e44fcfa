// The owner-drawn picture lists.
#include "jobs/dialogs/picture_lists.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "jobs/dialogs/item_pictures.h"
#include "jobs/dialogs/picture_item.h"

namespace {

// Fills a list box and a combo box with sorted texts and paints each item as a picture followed by
// its text. AddItem stores the full text and the datum; on painting, the delegate reads both back,
// loads the picture named by the datum's low word and strips the text's marks. Loading updates
// m_bm, whose width then places the text, so it has to come before drawing. SetBitmapIds belongs
// before the first layout, because the first height measured stays for every box of the class.
constexpr int kDatumRole = Qt::UserRole;
constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
constexpr int kSortPrefix = 4;

ClassItemHeight& list_box_height() {
  // One object serves all list boxes, so the first box to be laid out fixes the height with its
  // own font and pictures; combo boxes keep a separate one.
  static ClassItemHeight height;
  return height;
}

ClassItemHeight& combo_box_height() {
  static ClassItemHeight height;
  return height;
}

void set_ids(PictureIds& pictures, int count, const int* ids) {
  pictures.m_nBitmaps = count;
  // The ids are copied, so the caller's array may go after the call; it must hold at least `count`
  // of them.
  pictures.m_pBitmapIds.assign(ids, ids + count);
}

// The larger of the first picture's height (0 without ids) and the font's character height.
int measured_height(PictureIds& pictures, const QFontMetrics& metrics) {
  int picture_height = 0;
  if (pictures.m_nBitmaps > 0) {
    const QImage first = item_picture(pictures.m_pBitmapIds.front());
    pictures.m_bm = first.size();
    picture_height = first.height();
  }
  return std::max(picture_height, metrics.height());
}

// The picture of an item's datum while ids are given; loading it sets m_bm.
QImage load_picture(PictureIds& pictures, std::uint32_t datum) {
  if (pictures.m_nBitmaps <= 0) return {};
  const QImage picture = item_picture(static_cast<int>(datum & 0xFFFF));
  // A picture that fails to load leaves the last size in place, so the text of that item still
  // lines up with its neighbours.
  if (!picture.isNull()) pictures.m_bm = picture.size();
  return picture;
}

// The sorted place of `text` among the stored texts, compared without regard to case as a sorted
// list box compares them; equal texts go after those already there.
template <typename TextAt>
int sorted_place(int count, const QString& text, TextAt text_at) {
  // The scan stops at the first greater text, which is right only while the list is already
  // sorted. With "Alpha" and "beta" stored, "ALPHA" passes its equal and gets place 1.
  int place = 0;
  while (place < count && QString::compare(text_at(place), text, Qt::CaseInsensitive) <= 0) ++place;
  return place;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString list_box_shown_text(const QString& stored) {
  // "0012Water" shows as "Water"; a text of four characters or fewer shows as empty.
  return stored.mid(kSortPrefix);
}

QString combo_box_shown_text(const QString& stored) {
  // For "<abc>" the size is 5, so mid(1, 3) gives "abc".
  if (stored.startsWith(QLatin1Char('<'))) return stored.mid(1, stored.size() - 2);
  return stored;
}

CListBoxOD::CListBoxOD(QWidget* parent) : QListWidget(parent) {
  // The view may then take one item's size for all, which fits the single height per class.
  setUniformItemSizes(true);
  delegate_ = new PictureItemDelegate(
      [this](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QImage picture = load_picture(pictures_, index.data(kDatumRole).toUInt());
        draw_picture_item(painter, option, picture, pictures_.m_bm.width() + kTextGap,
                          list_box_shown_text(index.data(Qt::DisplayRole).toString()));
      },
      [this] {
        return list_box_height().get([this] { return measured_height(pictures_, fontMetrics()); });
      },
      this);
  setItemDelegate(delegate_);
}

int CListBoxOD::SetBitmapIds(int count, const int* ids) {
  set_ids(pictures_, count, ids);
  return 0;
}

int CListBoxOD::AddItem(const std::string& text, std::uint32_t datum) {
  const QString shown = latin1(text);
  // The stored texts are compared with their prefixes, so the four leading characters decide the
  // order before the shown words do.
  const int place = sorted_place(count(), shown, [this](int i) { return item(i)->text(); });
  // Made without a parent, the item is not appended to the end on its own; insertItem puts it at
  // `place` and gives the list ownership.
  auto* entry = new QListWidgetItem(shown);
  entry->setData(kDatumRole, datum);
  insertItem(place, entry);
  return place;
}

std::uint32_t CListBoxOD::item_datum(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry != nullptr ? entry->data(kDatumRole).toUInt() : kNoItem;
}

std::string CListBoxOD::item_text(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry != nullptr ? entry->text().toLatin1().toStdString() : std::string();
}

CComboBoxOD::CComboBoxOD(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new PictureItemDelegate(
      [this](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        const QImage picture = load_picture(pictures_, index.data(kDatumRole).toUInt());
        draw_picture_item(painter, option, picture, pictures_.m_bm.width() + kTextGap,
                          combo_box_shown_text(index.data(Qt::DisplayRole).toString()));
      },
      [this] {
        return combo_box_height().get([this] { return measured_height(pictures_, fontMetrics()); });
      },
      this));
}

int CComboBoxOD::SetBitmapIds(int count, const int* ids) {
  set_ids(pictures_, count, ids);
  return 0;
}

int CComboBoxOD::AddItem(const std::string& text, std::uint32_t datum) {
  const QString shown = latin1(text);
  const int place = sorted_place(count(), shown, [this](int i) { return itemText(i); });
  // The combo box keeps this value under Qt::UserRole, the role from which the delegate reads the
  // datum.
  insertItem(place, shown, datum);
  return place;
}

std::uint32_t CComboBoxOD::item_datum(int index) const {
  return index >= 0 && index < count() ? itemData(index).toUInt() : kNoItem;
}

std::string CComboBoxOD::item_text(int index) const {
  return index >= 0 && index < count() ? itemText(index).toLatin1().toStdString() : std::string();
}

// The closed box shows the current item as the list draws it, in the box's edit field.
void CComboBoxOD::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox box;
  initStyleOption(&box);
  // Text and icon are emptied so that the style paints the box alone and leaves the edit field to
  // draw_picture_item.
  box.currentText.clear();
  box.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, box);
  const int current = currentIndex();
  // Without a current item the box stays empty.
  if (current < 0) return;
  QStyleOptionViewItem item;
  item.initFrom(this);
  item.rect =
      style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, this);
  item.font = font();
  // The highlight follows the keyboard focus alone, whatever state initFrom has set.
  item.state &= ~QStyle::State_Selected;
  if (hasFocus()) item.state |= QStyle::State_Selected;
  const QImage picture = load_picture(pictures_, item_datum(current));
  draw_picture_item(painter, item, picture, pictures_.m_bm.width() + kTextGap,
                    combo_box_shown_text(itemText(current)));
}
