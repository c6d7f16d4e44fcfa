// The owner-drawn list box and combo box whose items show a picture in front of their text. The
// item datum holds the picture's id in its low word and the owner's own value in its high word.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

class PictureItemDelegate;

// The pictures the list draws: only the first id counts (it sets the item height), and pictures
// are drawn only once ids are given.
struct PictureIds {
  int m_nBitmaps = 0;
  std::vector<int> m_pBitmapIds;
  QSize m_bm{0, 0};  // the size of the picture last loaded; its width places the text
};

class CListBoxOD : public QListWidget {
 public:
  explicit CListBoxOD(QWidget* parent);

  int SetBitmapIds(int count, const int* ids);
  // Adds the item in its sorted place (texts compared without regard to case); its index.
  int AddItem(const std::string& text, std::uint32_t datum);
  std::uint32_t item_datum(int index) const;  // -1 (all bits) for no item
  std::string item_text(int index) const;     // the stored text, with its sort prefix

  const PictureIds& pictures() const { return pictures_; }

 private:
  PictureIds pictures_;
  PictureItemDelegate* delegate_;
};

class CComboBoxOD : public QComboBox {
 public:
  explicit CComboBoxOD(QWidget* parent);

  int SetBitmapIds(int count, const int* ids);
  int AddItem(const std::string& text, std::uint32_t datum);
  std::uint32_t item_datum(int index) const;
  std::string item_text(int index) const;

  const PictureIds& pictures() const { return pictures_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PictureIds pictures_;
};

// The text an item shows: a list box item without its four-digit sort prefix, a combo box item
// without the angle brackets around it.
QString list_box_shown_text(const QString& stored);
QString combo_box_shown_text(const QString& stored);
