// Tiling the data windows.
#include "main/display/windows/data_window_tiling.h"

#include <QMdiArea>

#include "main/display/windows/data_window.h"

// Splits an area into stacked bands and gives them to the data windows. The windows are collected
// first and moved afterwards, so a maximized one found late still leaves all of them untouched.
std::vector<QRect> tile_bands(const QRect& area, int count) {
  std::vector<QRect> bands;
  if (count <= 0) return bands;
  const int height = area.height() / count;
  for (int n = 0; n < count; ++n) {
    const int top = area.top() + n * height;
    // The last band takes the rounding rest: a height of 100 for 3 windows gives bands 0-32, 33-65
    // and 66-99. A count of 0 has returned before the division.
    const int bottom = n == count - 1 ? area.bottom() : top + height - 1;
    bands.push_back(QRect(QPoint(area.left(), top), QPoint(area.right(), bottom)));
  }
  return bands;
}

void tile_data_windows(QMdiArea* area) {
  if (area == nullptr) return;
  std::vector<DataWindow*> windows;
  for (int slot = 0; slot < kWindowSlots; ++slot) {
    DataWindow* window = data_window_in_slot(slot);
    if (window == nullptr || window->mdiArea() != area) continue;
    if (window->isMaximized()) return;
    if (!window->isMinimized()) windows.push_back(window);
  }
  const std::vector<QRect> bands =
      tile_bands(area->viewport()->rect(), static_cast<int>(windows.size()));
  for (std::size_t n = 0; n < windows.size(); ++n) {
    windows[n]->setGeometry(bands[n]);
    windows[n]->send_message(kMessageInvalidatePlot);
  }
}
