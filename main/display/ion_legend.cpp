// The legend of the traced ions at the right of the chromatogram and profile panes: where each
// ion's box stands, and which box a click hits.
#include "main/display/ion_legend.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

bool inside(const ViewRect& r, ViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

std::vector<int> place_ion_legend(const std::vector<int>& trace_rows, int plot_top, int plot_bottom,
                                  int m) {
  const int n = static_cast<int>(trace_rows.size());
  std::vector<int> rows(n, -1);
  const int pitch = 2 * m + 1;
  if (n == 0 || pitch <= 0) return rows;
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return trace_rows[a] < trace_rows[b]; });
  const int placed = std::clamp((plot_bottom - plot_top) / pitch - 1, 0, n);
  // Slot k of the placed labels, then a sentinel below the plot.
  std::vector<int> slots(placed + 1);
  for (int k = 0; k < placed; ++k) slots[k] = plot_top + (2 * k + 1) * m + k;
  slots[placed] = plot_bottom + m;
  for (bool moved = true; moved;) {
    moved = false;
    for (int k = placed - 1; k >= 0; --k) {
      const int target = trace_rows[order[k]];
      if (slots[k + 1] - slots[k] > pitch &&
          std::abs(slots[k] + 1 - target) < std::abs(slots[k] - target)) {
        ++slots[k];
        moved = true;
      }
    }
  }
  for (int k = 0; k < placed; ++k) rows[order[k]] = slots[k];
  return rows;
}

int legend_hit(ViewPoint p, const PlotView& view, const IonTraceTable& table) {
  if (table.traced_count <= 0 || table.traced_count > kSelectableIons) return 0;
  if (inside(table.entries[0].legend_box, p)) return -2;
  for (int k = 1; k <= table.traced_count; ++k)
    if (inside(table.entries[k].legend_box, p)) return table.entries[k].selected_mz;
  const ViewRect column{view.plot_rect.right, view.plot_rect.top, view.pane_rect.right,
                        view.plot_rect.bottom};
  return inside(column, p) ? -3 : 0;
}
