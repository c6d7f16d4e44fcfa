// The manual-deconvolution cursors.
#include "main/display/manual/manual_cursors.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <memory>

#include "main/display/panes/pane_widget.h"
#include "main/display/windows/data_window.h"

namespace {

constexpr int kSize = 32;
constexpr int kDrawingCursors = 3;  // cursors 3-5 draw the profile of model I-III
constexpr int kPickingCursors = 6;  // cursors 6-8 pick the m/z of model I-III
constexpr int kHotSpot = 15;

struct CursorTable {
  std::array<std::unique_ptr<QCursor>, kManualCursorCount> cursors;
  bool shown = false;  // one of the table's cursors is on the panes
};

CursorTable& table() {
  static CursorTable cursors;
  return cursors;
}

// A cross hair with a sign beside it: the marking direction, the model being drawn ("I", "II",
// "III") or a picking bracket with the model.
QCursor make_cursor(int n) {
  static const char* const signs[kManualCursorCount] = {"-",   "0",   "+",    "I",    "II",
                                                        "III", "[I]", "[II]", "[III]"};
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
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
  painter.end();
  return QCursor(pixmap, kHotSpot, kHotSpot);
}

bool inside(const ViewRect& r, ViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The cursor a mouse move at `point` shows in manual mode: the marking direction's over the band;
// while the manual deconvolution dialog edits a model row, the row's drawing cursor over the
// chromatogram's selection for a drawn row, its picking cursor over the scan pane for an m/z row;
// else null (the arrow).
const QCursor* follow_cursor(const CursorTable& cursors, const PlotView& master, ViewPoint point) {
  const DisplayState& d = *master.display;
  if (inside(d.mark_band, point))
    return cursors.cursors[std::clamp(d.marking_direction, -1, 1) + 1].get();
  const ManualDialogState& s = d.manual_dialog;
  if (master.manual_dialog == nullptr || s.drawing_active == 0) return nullptr;
  const int row = std::clamp(s.edited_row, 0, kManualModelRows - 1);
  if (s.drawn[row] != 0)
    return inside(d.mark_selection, point) ? cursors.cursors[kDrawingCursors + row].get() : nullptr;
  const PlotView* scan_pane = master.upper_view;
  return scan_pane != nullptr && inside(scan_pane->frame_rect, point)
             ? cursors.cursors[kPickingCursors + row].get()
             : nullptr;
}

// The pointer is over the Library Transfer dialog without the left button held: the panes that
// hold the mouse let it go there with the arrow.
bool over_transfer_dialog(const PlotView& master) {
  const auto* dialog = static_cast<const QWidget*>(master.library_transfer);
  return dialog != nullptr && dialog->isVisible() &&
         !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) &&
         dialog->frameGeometry().contains(QCursor::pos());
}

}  // namespace

int drag_with_cursor(DataWindow* window, ViewPoint point, int mode, PlotView& master) {
  CursorTable& cursors = table();
  PaneWidget* panes = window != nullptr ? window->panes() : nullptr;
  switch (mode) {
    case kCursorLoad:
      for (int n = 0; n < kManualCursorCount; ++n)
        if (cursors.cursors[n] == nullptr)
          cursors.cursors[n] = std::make_unique<QCursor>(make_cursor(n));
      break;
    case kCursorFree:
      for (auto& cursor : cursors.cursors) cursor.reset();
      cursors.shown = false;
      break;
    case kCursorArrow:
      if (panes != nullptr) panes->unsetCursor();
      cursors.shown = false;
      break;
    case kCursorFollowMouse: {
      const DisplayState* d = master.display;
      if (panes == nullptr || d == nullptr || d->manual_mode == 0) break;
      if (over_transfer_dialog(master)) {
        panes->unsetCursor();
        if (QWidget::mouseGrabber() == panes) panes->releaseMouse();
        cursors.shown = false;
        break;
      }
      const QCursor* cursor = follow_cursor(cursors, master, point);
      if (cursor != nullptr)
        panes->setCursor(*cursor);
      else if (cursors.shown)
        panes->unsetCursor();
      cursors.shown = cursor != nullptr;
      break;
    }
    default:
      break;
  }
  return mode;
}

const QCursor* manual_cursor(int n) {
  if (n < 0 || n >= kManualCursorCount) return nullptr;
  return table().cursors[n].get();
}
