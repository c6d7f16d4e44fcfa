// The print canvas over a QPainter on a printer (or any paint device): the report's fonts as
// Liberation faces, text at its top edge, pages through the printer.
#pragma once

#include <QFont>
#include <QPainter>
#include <array>
#include <functional>

#include "main/results/printing/print_canvas.h"

class QtPrintCanvas : public PrintCanvas {
 public:
  // `painter` is active on the page device; `new_page` starts the next page (QPrinter::newPage).
  QtPrintCanvas(QPainter& painter, std::function<bool()> new_page);

  int page_width() const override;
  int page_height() const override;
  PrintFont select_font(PrintFont font) override;
  int char_height() const override;
  int leading() const override;
  int text_width(std::string_view text) const override;
  int average_char_width() const override;
  void draw_text(int x, int y, std::string_view text) override;
  void begin_page() override;
  void end_page() override {}

 private:
  // The device's resolution (pixels an inch) and the QFont of a report font on it.
  int resolution() const;
  QFont qfont(PrintFont font) const;

  QPainter& painter_;
  std::function<bool()> new_page_;
  std::array<QFont, 4> fonts_;  // by PrintFont, made once for the device
  PrintFont font_ = PrintFont::kPlain;
  int pages_begun_ = 0;
};
