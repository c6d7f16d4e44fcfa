// What the printed text report draws on: a page surface that measures and draws text in a few
// fonts, draws tabbed text at the default tab stops and begins and ends pages. The printer's
// QPainter is one; the tests use one with fixed metrics.
#pragma once

#include <string_view>

// The report's fonts.
enum class PrintFont {
  kPlain,       // the body text: a proportional face at the device's default height
  kUnderlined,  // the body face underlined: the column header of the compound list
  kCourier8,    // a fixed-pitch face of 8 points: headers, footers, details, QA/QC lines
  kCourier10,   // the same face of 10 points: the performance log
};

class PrintCanvas {
 public:
  virtual ~PrintCanvas() = default;

  // The page's paint rectangle in device pixels.
  virtual int page_width() const = 0;
  virtual int page_height() const = 0;

  // Selects a font and answers the one it replaces.
  virtual PrintFont select_font(PrintFont font) = 0;
  // The current font's character height and external leading.
  virtual int char_height() const = 0;
  virtual int leading() const = 0;
  // The width of a text in the current font, tabs counted as characters.
  virtual int text_width(std::string_view text) const = 0;
  // The current font's average character width: a default tab stop is eight of it.
  virtual int average_char_width() const = 0;

  // Draws a text with its top at y.
  virtual void draw_text(int x, int y, std::string_view text) = 0;

  // Begins a new page (the first page is begun with the job); ends the open one.
  virtual void begin_page() = 0;
  virtual void end_page() = 0;
};

// Draws a text whose tabs move on to the default stops (every eight average characters from x),
// top at y; answers the width drawn.
int draw_tabbed_text(PrintCanvas& canvas, int x, int y, std::string_view text);

// The width the tabbed text takes.
int tabbed_text_width(const PrintCanvas& canvas, std::string_view text);
