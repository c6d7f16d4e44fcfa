// Which bars of a spectrum pane carry their m/z above them, the step of the m/z axis and the
// marker of the pane's frozen ranges.
#include "main/display/spectra/spectrum_bar_labels.h"

#include <algorithm>
#include <numeric>

namespace {

// Chooses the m/z texts of a spectrum pane so that they overlap neither bars nor each other.
// place_bar_labels builds a box for each label and bar, drops labels that hit a nearby bar, then
// accepts the rest from the tallest bar down. Rows grow downwards, so a smaller row is higher on
// the screen.
constexpr int kSteps[] = {1, 5, 10, 25, 50, 100, 200};

// Right and bottom are exclusive, so boxes that merely share an edge do not meet. A point without
// a bar has an empty box and blocks nothing.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool meets(const Box& o) const {
    return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom &&
           o.top < bottom;
  }
};

}  // namespace

int mz_axis_step(int label_width, double pixels_per_point) {
  // With a label 30 pixels wide and 2.5 pixels per point, 10 m/z gives 25 and is too short, 25 m/z
  // gives 62.5 and is taken.
  for (int step : kSteps)
    if (label_width < step * pixels_per_point) return step;
  return kSteps[6];
}

int mz_label_width(const TextMetrics& m, int first_slot, int count, int mz_offset) {
  int widest = 0;
  for (int d = 0; d < count; ++d)
    widest = std::max(widest, m.text_width(std::to_string(point_mz(first_slot, d, mz_offset))));
  return widest + 2 * m.average_char_width;
}

std::vector<BarLabel> place_bar_labels(const TextMetrics& m, const ViewRect& plot, int frame_top,
                                       double s, int first_slot, int mz_offset,
                                       const std::vector<int>& bar_tops) {
  const int n = static_cast<int>(bar_tops.size());
  std::vector<BarLabel> out;
  if (n == 0 || s <= 0) return out;
  const int width = mz_label_width(m, first_slot, n, mz_offset);
  // How many points to each side are tested against a label: width 30 at 2.5 pixels per point
  // gives 6 + 1 = 7.
  const int radius = static_cast<int>(width / (2 * s)) + 1;
  const int label_height = m.internal_leading + m.ascent + m.descent;
  std::vector<Box> labels(n), bars(n);
  std::vector<std::string> texts(n);
  std::vector<char> flagged(n);
  for (int d = 0; d < n; ++d) {
    const int x = static_cast<int>(d * s) + plot.left;
    flagged[d] = d > 0 && bar_tops[d] < plot.bottom;
    texts[d] = std::to_string(point_mz(first_slot, d, mz_offset));
    const int w = flagged[d] ? m.text_width(texts[d]) + 6 : width;
    const int bottom = bar_tops[d] - 1;
    labels[d] = {x - w / 2, bottom - label_height, x - w / 2 + w, bottom};
    // Bars are three pixels wide; point 0 stands for the axis and reaches up to the frame top.
    bars[d] = {x - 1, d == 0 ? frame_top : bar_tops[d], x + 2, plot.bottom};
  }
  std::vector<int> order;
  for (int d = 1; d < n; ++d) {
    if (!flagged[d]) continue;
    Box& label = labels[d];
    // Moved before the neighbour test, so the label is checked where it will really stand.
    if (label.meets(bars[0])) {
      const int w = label.right - label.left;
      label.left = bars[0].right + 2;
      label.right = label.left + w;
    }
    bool clear = true;
    for (int e = std::max(0, d - radius); e <= std::min(n - 1, d + radius) && clear; ++e)
      clear = e == d || !label.meets(bars[e]);
    if (clear) order.push_back(d);
  }
  // Taller bars come first and win a conflict; the stable sort keeps the lower m/z ahead among
  // equal heights.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return labels[a].bottom < labels[b].bottom; });
  std::vector<int> accepted;
  for (int d : order) {
    bool clear = true;
    for (int a : accepted) clear = clear && !labels[d].meets(labels[a]);
    if (!clear) continue;
    accepted.push_back(d);
    const int text_width = m.text_width(texts[d]);
    const int centre = (labels[d].left + labels[d].right) / 2;
    // The text is centred in its box but starts at least two pixels inside the plot's left edge.
    out.push_back(
        {d, std::max(centre - text_width / 2, plot.left + 2), labels[d].bottom, texts[d]});
  }
  return out;
}

const char* zoom_marker(const PlotView& view) {
  if (view.freeze_mz && view.freeze_abundance) return "[xy]";
  if (view.freeze_mz) return "[x]";
  return view.freeze_abundance ? "[y]" : "";
}
