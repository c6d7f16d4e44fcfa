// The check list: every item shows a check box in front of its text, which a click on the item's
// left edge toggles. The item datum holds the owner's id in its high word and the check state in
// its low word (149 checked, 150 unchecked).
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>

class PictureItemDelegate;

constexpr int kCheckBoxEdge = 13;  // clicks at this x or left of it toggle the check

class CQueryListBox : public QListWidget {
 public:
  explicit CQueryListBox(QWidget* parent);

  // Adds the item at the end; a low word 0 becomes 150 (unchecked), 1 becomes 149 (checked). Its
  // index.
  int AddItem(const std::string& text, std::uint32_t datum);
  std::uint32_t item_datum(int index) const;  // -1 (all bits) for no item
  bool is_checked(int index) const;

  // The widest item text becomes the list's horizontal scroll extent.
  void UpdateHorizontalExtent();
  // The item under the point of the list's client area, or -1; `outside` is 1 when the point
  // lies outside the client area.
  int HitTest(QPoint point, int& outside) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  PictureItemDelegate* delegate_;
};
