// Drawing a picture with one colour transparent, and measuring a text, on a painter.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// Draws `bitmap` with its top-left corner at (x, y), every pixel of the colour `transparent`
// painted in the painter's background colour; 1. The owner-drawn lists pass white.
int DrawTransparentBitmap(QPainter& painter, int x, int y, const QImage& bitmap,
                          QColor transparent);

// The text's extent in the painter's font; either pointer may be null.
void MeasureText(const QPainter& painter, const QString& text, int* width, int* height);
