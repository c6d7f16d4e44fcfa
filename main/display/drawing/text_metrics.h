// The metrics of the pane font that the layout and the axes work with, and their source in Qt.
#pragma once

#include <functional>
#include <string_view>

class QFontMetrics;

struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int average_char_width = 0;
  std::function<int(std::string_view)> width;  // a text's width in pixels

  int text_width(std::string_view text) const {
    return width ? width(text) : average_char_width * static_cast<int>(text.size());
  }
};

// External leading is Qt's leading; internal leading is ascent + descent less the pixel size.
TextMetrics text_metrics_from(const QFontMetrics& metrics, int pixel_size);
