// The list pictures, drawn here: a folder, a drive, a data page with its kind's letter, or a
// check box, on white.
#include "jobs/dialogs/item_pictures.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Paints the small list pictures on request instead of loading them. item_picture sends the three
// check box ids to check_picture and looks up other ids in kKinds, whose row gives the shape,
// letter and colour that draw_kind turns into drawing calls. Each call paints a new image on a
// white ground. Since white counts as transparent, surfaces that must stay visible are given
// slightly darker colours.
constexpr int kListPictureWidth = 17;
constexpr int kListPictureHeight = 15;
constexpr int kTallPictureHeight = 16;  // the Micromass folder
constexpr int kCheckWidth = 12;
constexpr int kCheckHeight = 15;

// How a picture is drawn; several ids can share a shape and differ in letter or colour. A new
// shape also needs a case in draw_kind.
enum class Shape { Folder, ParentFolder, LetteredFolder, Page, Disc, Disk, NetworkDisk, Removable };

// The letter is drawn for pages and lettered folders and ignored by the other shapes. The colour
// is 0xAARRGGBB: it fills folders, discs and disks, but on a page it marks the band and the
// letter.
struct PictureKind {
  int id;
  Shape shape;
  const char* letter;
  QRgb colour;
};

// Ids must be unique, because the lookup stops at the first match.
constexpr PictureKind kKinds[] = {
    {kParentFolderPicture, Shape::ParentFolder, "", 0xffe0b000},
    {kFolderPicture, Shape::Folder, "", 0xffe0b000},
    {kCdDrivePicture, Shape::Disc, "", 0xff9090a0},
    {kFixedDiskPicture, Shape::Disk, "", 0xff808080},
    {kNetworkDrivePicture, Shape::NetworkDisk, "", 0xff808080},
    {kRemovableDrivePicture, Shape::Removable, "", 0xff808080},
    {kUnusedListPicture, Shape::Page, "", 0xff808080},
    {kAgilentDataPicture, Shape::Page, "A", 0xff1f4e9a},
    {kHeaderFolderPicture, Shape::LetteredFolder, "H", 0xffe0b000},
    {kFinniganPicture, Shape::Page, "F", 0xff6a1b9a},
    {kNetCdfPicture, Shape::Page, "N", 0xff2e7d32},
    {kBrukerPicture, Shape::Page, "B", 0xffb71c1c},
    {kShimadzuPicture, Shape::Page, "S", 0xff00838f},
    {kVarianPicture, Shape::Page, "V", 0xffb26a00},
    {kMicromassPicture, Shape::LetteredFolder, "M", 0xffe0b000},
    {kXcaliburPicture, Shape::Page, "X", 0xff37474f},
    {kInficonPicture, Shape::Page, "I", 0xff4e342e},
    {kShraderPicture, Shape::Page, "J", 0xff283593},
    {kKratosPicture, Shape::Page, "K", 0xff558b2f},
    {kMzXmlPicture, Shape::Page, "<>", 0xffad1457},
};

// The bottom edge follows the picture height: row 13 for the usual 15 pixels, row 14 for the
// 16-pixel picture.
void draw_folder(QPainter& painter, QColor colour, int height) {
  painter.setPen(QColor(0x70, 0x50, 0x00));
  painter.setBrush(colour);
  painter.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(8, 5), QPoint(15, 5),
                                QPoint(15, height - 2), QPoint(1, height - 2)}));
}

// Leaves its font and pen set on the painter, so anything drawn afterwards must choose its own
// pen.
void draw_letter(QPainter& painter, const char* letter, QColor colour, QRect area) {
  QFont font = painter.font();
  font.setPixelSize(8);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(area, Qt::AlignCenter, QString::fromLatin1(letter));
}

void draw_page(QPainter& painter, const PictureKind& kind) {
  painter.setPen(Qt::black);
  // Light grey rather than white, so that the sheet is not taken for transparent ground.
  painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
  painter.drawPolygon(
      QPolygon({QPoint(3, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 14), QPoint(3, 14)}));
  painter.fillRect(QRect(4, 2, 6, 2), QColor::fromRgb(kind.colour));
  draw_letter(painter, kind.letter, QColor::fromRgb(kind.colour), QRect(3, 4, 11, 10));
}

// Draws the case from row `top` to `top` + 5 with a green light at its right end. The black pen
// stays set for the caller.
void draw_disk(QPainter& painter, QColor colour, int top) {
  painter.setPen(Qt::black);
  painter.setBrush(colour);
  painter.drawRect(1, top, 14, 5);
  painter.fillRect(QRect(11, top + 2, 2, 2), QColor(0x00, 0xc0, 0x00));
}

void draw_kind(QPainter& painter, const PictureKind& kind, int height) {
  const QColor colour = QColor::fromRgb(kind.colour);
  switch (kind.shape) {
    case Shape::Folder:
      draw_folder(painter, colour, height);
      break;
    case Shape::ParentFolder:
      // An ordinary folder with an upward arrow on top: the stem runs from row 12 to row 7, and
      // two strokes from its tip form the head.
      draw_folder(painter, colour, height);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawLine(8, 12, 8, 7);
      painter.drawLine(8, 7, 6, 9);
      painter.drawLine(8, 7, 10, 9);
      break;
    case Shape::LetteredFolder:
      draw_folder(painter, colour, height);
      // The letter is black because the folder colour is already the background here. Its area
      // starts at row 5, below the tab, and is 8 rows high in a 15-pixel picture.
      draw_letter(painter, kind.letter, Qt::black, QRect(1, 5, 15, height - 7));
      break;
    case Shape::Page:
      draw_page(painter, kind);
      break;
    case Shape::Disc:
      painter.setPen(Qt::black);
      painter.setBrush(colour);
      painter.drawEllipse(QRect(2, 1, 12, 12));
      // The hole is pure white, so it counts as transparent like the ground around the disc.
      painter.setBrush(Qt::white);
      painter.drawEllipse(QRect(7, 6, 2, 2));
      break;
    case Shape::Disk:
      draw_disk(painter, colour, 5);
      break;
    case Shape::NetworkDisk:
      // The case sits three rows higher than a plain disk, ending at row 7, which leaves rows 7 to
      // 12 for the cable and the line beneath it.
      draw_disk(painter, colour, 2);
      painter.setPen(Qt::black);
      painter.drawLine(8, 7, 8, 12);
      painter.drawLine(3, 12, 13, 12);
      break;
    case Shape::Removable:
      draw_disk(painter, colour, 5);
      // The slot uses the black pen that draw_disk left set.
      painter.drawLine(4, 7, 9, 7);
      break;
  }
}

QImage check_picture(int id) {
  QImage image(kCheckWidth, kCheckHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const bool selected = id == kCheckedSelectedPicture;
  painter.setPen(Qt::black);
  // 0xfefefe looks white but differs from the transparent white, so the inside of the box stays
  // opaque. The selected box is dark blue with a near-white tick.
  painter.setBrush(selected ? QColor(0x00, 0x00, 0x80) : QColor(0xfe, 0xfe, 0xfe));
  painter.drawRect(1, 2, 10, 10);
  // An unchecked box is finished here, before the tick is drawn.
  if (id == kUncheckedPicture) return image;
  painter.setPen(QPen(selected ? QColor(0xfe, 0xfe, 0xfe) : Qt::black, 2));
  painter.drawLine(3, 7, 5, 10);
  painter.drawLine(5, 10, 10, 4);
  return image;
}

}  // namespace

// Check boxes are handled first since they have their own size and no row in kKinds.
QImage item_picture(int id) {
  if (id == kCheckedPicture || id == kUncheckedPicture || id == kCheckedSelectedPicture)
    return check_picture(id);
  for (const PictureKind& kind : kKinds) {
    if (kind.id != id) continue;
    // The height is passed on to the drawing as well, so that the folder and its letter fill the
    // taller picture.
    const int height = id == kMicromassPicture ? kTallPictureHeight : kListPictureHeight;
    QImage image(kListPictureWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw_kind(painter, kind, height);
    return image;
  }
  return {};
}
