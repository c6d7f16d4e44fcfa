// The manual-deconvolution cursors.
#include "main/display/manual_cursors.h"

#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <memory>

#include "main/display/data_window.h"
#include "main/display/pane_widget.h"

namespace {

constexpr int kSize = 32;
// The arms in `make_cursor` cross at this coordinate, so the pixel reported to the widget is the
// one under the crossing.
constexpr int kHotSpot = 15;

struct CursorTable {
  std::array<std::unique_ptr<QCursor>, kManualCursorCount> cursors;
  // Whether the last followed mouse position lay in the band, so that leaving the band resets the
  // cursor once and not at each later move.
  bool over_band = false;
};

CursorTable& table() {
  static CursorTable cursors;
  return cursors;
}

// A cross hair with a sign beside it: the marking direction, the model being drawn ("I", "II",
// "III") or a picking bracket with the model.
QCursor make_cursor(int n) {
  static const char* const signs[kManualCursorCount] = {"-", "0", "+", "I", "II", "III",
                                                        "[I]", "[II]", "[III]"};
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // The wide white stroke goes down first and the thin black one over it, which leaves a white rim
  // that keeps the cross visible on dark and light panes.
  painter.setPen(QPen(Qt::white, 3));
  painter.drawLine(kHotSpot, 4, kHotSpot, 26);
  painter.drawLine(4, kHotSpot, 26, kHotSpot);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(kHotSpot, 4, kHotSpot, 26);
  painter.drawLine(4, kHotSpot, 26, kHotSpot);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(kHotSpot + 2, 0, kSize - kHotSpot - 2, 13), Qt::AlignLeft, signs[n]);
  // Painting has to end before the pixmap is handed to the cursor.
  painter.end();
  return QCursor(pixmap, kHotSpot, kHotSpot);
}

// The right and bottom edges are outside, so an empty band contains no point.
bool in_band(const DisplayState& d, ViewPoint p) {
  const ViewRect& r = d.mark_band;
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

int drag_with_cursor(DataWindow* window, ViewPoint point, int mode, PlotView& master) {
  CursorTable& cursors = table();
  PaneWidget* panes = window != nullptr ? window->panes() : nullptr;
  switch (mode) {
    case kCursorLoad:
      // Only missing cursors are made, so loading again is harmless and earlier pointers from
      // `manual_cursor` stay valid until `kCursorFree`.
      for (int n = 0; n < kManualCursorCount; ++n)
        if (cursors.cursors[n] == nullptr) cursors.cursors[n] = std::make_unique<QCursor>(make_cursor(n));
      break;
    case kCursorFree:
      for (auto& cursor : cursors.cursors) cursor.reset();
      cursors.over_band = false;
      break;
    case kCursorArrow:
      if (panes != nullptr) panes->unsetCursor();
      cursors.over_band = false;
      break;
    case kCursorFollowMouse: {
      const DisplayState* d = master.display;
      if (panes == nullptr || d == nullptr || d->manual_mode == 0) break;
      const bool over = in_band(*d, point);
      if (over) {
        // Directions -1, 0 and 1 become table entries 0, 1 and 2, drawn with "-", "0" and "+"; a
        // larger value such as 5 is clamped to 1 and gives "+".
        const int n = std::clamp(d->marking_direction, -1, 1) + 1;
        if (cursors.cursors[n] != nullptr) panes->setCursor(*cursors.cursors[n]);
      } else if (cursors.over_band) {
        panes->unsetCursor();
      }
      cursors.over_band = over;
      break;
    }
    default:
      break;
  }
  return mode;
}

const QCursor* manual_cursor(int n) {
  // The result is also null for a valid number while the cursors are not loaded.
  if (n < 0 || n >= kManualCursorCount) return nullptr;
  return table().cursors[n].get();
}
