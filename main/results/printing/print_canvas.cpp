// Tabbed text on a print canvas, at the default tab stops.
#include "main/results/printing/print_canvas.h"

#include <span>

#include "main/results/pages/tabbed_list.h"

namespace {

// Walks the tab-separated pieces of `text` from x: `piece` gets each piece and its left edge;
// answers the width up to the end of the last piece.
template <typename PieceFn>
int walk_tabbed_pieces(const PrintCanvas& canvas, int x, std::string_view text, PieceFn piece) {
  const int base = canvas.average_char_width();
  int offset = 0;
  for (;;) {
    const std::size_t tab = text.find('\t');
    const std::string_view part = text.substr(0, tab);
    if (!part.empty()) piece(x + offset, part);
    offset += canvas.text_width(part);
    if (tab == std::string_view::npos) return offset;
    offset = next_tab_stop(std::span<const int>(), offset, base);
    text.remove_prefix(tab + 1);
  }
}

}  // namespace

int draw_tabbed_text(PrintCanvas& canvas, int x, int y, std::string_view text) {
  return walk_tabbed_pieces(
      canvas, x, text, [&](int left, std::string_view part) { canvas.draw_text(left, y, part); });
}

int tabbed_text_width(const PrintCanvas& canvas, std::string_view text) {
  return walk_tabbed_pieces(canvas, 0, text, [](int, std::string_view) {});
}
