// The large picture buttons and their pictures.
#include "jobs/dialogs/picture_button.h"

#include <QPainter>

#include "jobs/dialogs/control_ids.h"

namespace {

// Draws buttons that consist of one fixed-size picture. A name selects the words and mark colour
// from kPictures, and draw_picture renders them for a state: 'U' normal, 'D' pressed, 'F' focused.
// PictureButton renders the three pictures once in its constructor and afterwards picks one at
// each paint, so painting does no layout.
constexpr int kPictureWidth = 184;
constexpr int kPictureHeight = 64;

struct PictureWords {
  const char* name;
  const char* words;
  QRgb colour;  // the mark beside the words
};

// The names are matched exactly, including case. The line break in the words is part of the
// layout.
constexpr PictureWords kPictures[] = {
    {"RESTORSYS", "Restore System\nDefaults", 0xff1f4e9a},
    {"RESTORUSR", "Restore User\nDefaults", 0xff2e7d32},
    {"SAVEUSR", "Save as User\nDefaults", 0xffb26a00},
};

const PictureWords* words_of(const std::string& name) {
  for (const PictureWords& picture : kPictures)
    if (name == picture.name) return &picture;
  return nullptr;
}

// A raised panel (sunken when pressed) with a round mark and the words; the focused picture has a
// dotted frame inside its edge.
QImage draw_picture(const PictureWords& words, char state) {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  image.fill(QColor(0xc0, 0xc0, 0xc0));
  QPainter painter(&image);
  const bool pressed = state == 'D';
  // Swapping the light and dark edges makes the panel look sunken.
  const QColor light = pressed ? QColor(0x80, 0x80, 0x80) : Qt::white;
  const QColor dark = pressed ? Qt::white : QColor(0x40, 0x40, 0x40);
  painter.setPen(light);
  painter.drawLine(0, 0, kPictureWidth - 1, 0);
  painter.drawLine(0, 0, 0, kPictureHeight - 1);
  painter.setPen(dark);
  painter.drawLine(0, kPictureHeight - 1, kPictureWidth - 1, kPictureHeight - 1);
  painter.drawLine(kPictureWidth - 1, 0, kPictureWidth - 1, kPictureHeight - 1);
  // Mark and words move one pixel right and down while pressed; the edges stay in place.
  const int shift = pressed ? 1 : 0;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromRgb(words.colour));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRect(12 + shift, 16 + shift, 32, 32));
  // Smoothing is meant for the round mark; it is switched off again so that the dotted frame stays
  // sharp.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::black);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  // The words begin at x = 54, clear of the mark, which covers x = 12 to 43.
  painter.drawText(QRect(54 + shift, 4 + shift, kPictureWidth - 60, kPictureHeight - 8),
                   Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(words.words));
  if (state == 'F') {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen the outline ends at x = 4 + 175 = 179 and y = 4 + 55 = 59, four pixels
    // inside the last column and row, matching the top left corner.
    painter.drawRect(4, 4, kPictureWidth - 9, kPictureHeight - 9);
  }
  return image;
}

}  // namespace

// An unknown name gives a null image. A state other than 'D' or 'F' gives the normal look.
QImage button_picture(const std::string& name, char state) {
  const PictureWords* words = words_of(name);
  return words != nullptr ? draw_picture(*words, state) : QImage();
}

PictureButton::PictureButton(const std::string& name, QWidget* parent)
    : QAbstractButton(parent),
      normal_(button_picture(name, 'U')),
      pressed_(button_picture(name, 'D')),
      focused_(button_picture(name, 'F')) {
  // The name is kept as the button's text, but paintEvent does not draw it.
  setText(QString::fromLatin1(name.c_str()));
  setFocusPolicy(Qt::StrongFocus);
  // Relies on normal_ being drawn already, since the size hint is that picture's size. An unknown
  // name makes it 0 x 0.
  resize(sizeHint());
}

QSize PictureButton::sizeHint() const {
  return normal_.size();
}

const QImage& PictureButton::picture(char state) const {
  return state == 'D' ? pressed_ : state == 'F' ? focused_ : normal_;
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Being pressed wins over having the focus, so a focused button still looks sunken while it is
  // held down.
  painter.drawImage(0, 0, picture(isDown() ? 'D' : hasFocus() ? 'F' : 'U'));
}
