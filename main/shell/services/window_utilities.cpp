// Small window and text routines the dialogs share.
#include "main/shell/services/window_utilities.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kTrimCapacity = 1044;                    // the work buffer of trim_copy
constexpr const char* kContinuation = "\r\n        ";  // a wrapped line's end and indent

bool is_trailing_space(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

void grow_window(QWidget* window, int width_change, int height_change) {
  window->resize(window->width() + width_change, window->height() + height_change);
}

std::string trim_copy(std::string_view source, int count) {
  count = std::clamp(count, 0, kTrimCapacity - 1);
  std::string text(source.substr(0, static_cast<std::size_t>(count)));
  text = text.substr(0, text.find('\0'));  // the work buffer ends at its first NUL
  const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  std::size_t end = text.size();
  while (end > first + 1 && is_trailing_space(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::string format_date_time(int with_label) {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::snprintf(text, sizeof text, with_label != 0 ? "Date and Time: %.24s" : "%.24s",
                std::asctime(std::localtime(&now)));
  return text;
}

TextWidth text_width(const QFontMetrics& metrics) {
  return [metrics](std::string_view text) {
    return metrics.horizontalAdvance(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  };
}

int find_text_break(const TextWidth& width_of, std::string_view text, int width,
                    std::string_view break_after, std::string_view break_before) {
  const int length = static_cast<int>(text.size());
  // A text narrower than the width is one piece: no prefix of it reaches the width.
  if (width_of(text) < width) return length;
  int candidate = 0;
  for (int i = 0; i < length; ++i) {
    if (width_of(text.substr(0, static_cast<std::size_t>(i) + 1)) >= width) {
      // The first i characters fit; a break far enough in is nicer to read.
      const int fitted = std::max(i, 1);
      return fitted < 3 * candidate ? candidate : fitted;
    }
    if (break_after.find(text[i]) != std::string_view::npos) candidate = i + 1;
    if (break_before.find(text[i]) != std::string_view::npos) candidate = i;
  }
  return length;
}

std::string wrap_text_for_edit(const TextWidth& width_of, std::string_view text, int width) {
  std::string out;
  while (!text.empty()) {
    const auto piece =
        static_cast<std::size_t>(find_text_break(width_of, text, width, " ([.-", "!,)]*"));
    out.append(text.substr(0, piece));
    out += kContinuation;
    text.remove_prefix(piece);
  }
  return out.substr(0, out.rfind('\n') + 1);
}

std::string translate_label(std::string_view text, const char* const* table, int count) {
  for (int i = count / 2; i < count; ++i)
    if (text == table[i]) return table[i - count / 2];
  return std::string(text);
}
