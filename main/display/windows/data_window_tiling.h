// Tiling the data windows into equal full-width bands in slot order.
#pragma once

#include <QRect>
#include <vector>

class QMdiArea;

// `count` bands of `area`, each of its full width and of the height divided equally; the last
// reaches the bottom.
std::vector<QRect> tile_bands(const QRect& area, int count);

// The data windows that are not minimized take the bands of the area in slot order and are
// repainted; nothing while one of them is maximized.
void tile_data_windows(QMdiArea* area);
