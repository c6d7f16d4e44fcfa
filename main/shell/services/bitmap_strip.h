// One cell of a horizontal strip of pictures painted into a control, as the owner-drawn picture
// buttons show their normal, pressed and disabled states.
#pragma once

class QPainter;
class QWidget;

constexpr const char* kBitmapResourceFolder = ":/bitmaps/";  // the program's bitmaps by name

// Makes the control `width` x `height` without moving it and copies the rectangle of that size at
// (x0 + width * cell, y0) of the program's bitmap `bitmap_name` to (0, 0) of the painter. A
// missing bitmap paints nothing.
void paint_bitmap_strip(QPainter& painter, QWidget* control, const char* bitmap_name, int x0,
                        int y0, int width, int height, int cell);
