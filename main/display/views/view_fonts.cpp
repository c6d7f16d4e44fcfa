// The pane and print fonts.
#include "main/display/views/view_fonts.h"

#include "main/display/views/view_set_table.h"
#include "platform/common_dialogs.h"

namespace {

// Sized with setPixelSize, so choose_pane_font can read pixelSize() back; a font sized in points
// would answer -1 there.
QFont make_font(int pixels) {
  QFont font(QString::fromLatin1(kPaneFontFace));
  font.setPixelSize(pixels);
  font.setWeight(QFont::Bold);
  return font;
}

PaneFonts default_fonts() {
  PaneFonts fonts;
  fonts.pane = make_font(kPaneFontPixels);
  fonts.print = make_font(kPrintFontPixels);
  fonts.text_color = QColor(0, 0, 0);
  return fonts;
}

}  // namespace

PaneFonts& pane_fonts() {
  // Made on first use, when the panes first paint: a font needs the application.
  static PaneFonts fonts = default_fonts();
  return fonts;
}

// Assigns into the one shared object, so code holding a pane_fonts() reference sees the defaults
// at its next read.
void init_default_fonts() {
  pane_fonts() = default_fonts();
}

bool choose_pane_font(QWidget* owner, PlotView* view) {
  PaneFonts& fonts = pane_fonts();
  platform::FontChoice start;
  start.face = fonts.pane.family().toStdString();
  start.height = fonts.pane.pixelSize();
  // The dialog's weight is cut to two steps: bold or heavier starts as 700, lighter as 400, and on
  // return 700 or more becomes bold, so 600 comes back as normal.
  start.weight = fonts.pane.weight() >= QFont::Bold ? 700 : 400;
  start.italic = fonts.pane.italic();
  std::optional<platform::FontChoice> chosen = platform::common_dialogs().choose_font(owner, start);
  if (chosen) {
    QFont font(QString::fromStdString(chosen->face));
    // setPixelSize needs a positive size, so a height of 0 or less falls back to 15 pixels.
    font.setPixelSize(chosen->height > 0 ? chosen->height : kPaneFontPixels);
    font.setWeight(chosen->weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(chosen->italic);
    fonts.pane = font;
  }
  if (view != nullptr && view->data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view->data_window);
  return chosen.has_value();
}
