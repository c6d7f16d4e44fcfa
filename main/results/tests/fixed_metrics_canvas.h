// A print canvas of fixed metrics for the layout tests: every character of a font has one width,
// and what is drawn is recorded with its page, position and font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/results/printing/print_canvas.h"

namespace testing_support {

class FixedMetricsCanvas : public PrintCanvas {
 public:
  struct Drawn {
    int page;
    int x, y;
    PrintFont font;
    std::string text;
  };

  FixedMetricsCanvas(int width, int height) : width_(width), height_(height) {}

  int page_width() const override { return width_; }
  int page_height() const override { return height_; }
  PrintFont select_font(PrintFont font) override {
    const PrintFont previous = font_;
    font_ = font;
    return previous;
  }
  int char_height() const override { return metrics().height; }
  int leading() const override { return metrics().leading; }
  int text_width(std::string_view text) const override {
    return static_cast<int>(text.size()) * metrics().width;
  }
  int average_char_width() const override { return metrics().width; }
  void draw_text(int x, int y, std::string_view text) override {
    drawn.push_back({pages, x, y, font_, std::string(text)});
  }
  void begin_page() override { ++pages; }
  void end_page() override { ++ended; }

  // The first drawn text that contains `part`, or null.
  const Drawn* find(std::string_view part) const {
    for (const Drawn& d : drawn)
      if (d.text.find(part) != std::string::npos) return &d;
    return nullptr;
  }
  // The drawn texts of a page that contain `part`.
  std::vector<const Drawn*> find_all(std::string_view part, int page = 0) const {
    std::vector<const Drawn*> found;
    for (const Drawn& d : drawn)
      if ((page == 0 || d.page == page) && d.text.find(part) != std::string::npos)
        found.push_back(&d);
    return found;
  }

  std::vector<Drawn> drawn;
  int pages = 0;
  int ended = 0;

 private:
  struct Metrics {
    int width, height, leading;
  };
  Metrics metrics() const {
    switch (font_) {
      case PrintFont::kCourier8:
        return {6, 12, 0};
      case PrintFont::kCourier10:
        return {8, 16, 0};
      default:
        return {10, 20, 2};  // a line of the body is 22 pixels
    }
  }
  int width_, height_;
  PrintFont font_ = PrintFont::kPlain;
};

}  // namespace testing_support
