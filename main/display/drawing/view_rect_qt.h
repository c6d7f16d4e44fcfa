// A view rectangle as the QRect it covers, for drawing and repainting with Qt.
#pragma once

#include <QRect>

#include "main/display/views/view_records.h"

inline QRect qrect(const ViewRect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
