// The program-wide pane and print fonts, and the font dialog for the pane font.
#pragma once

#include <QColor>
#include <QFont>

#include "main/display/views/view_records.h"

class QWidget;

constexpr const char* kPaneFontFace = "Liberation Serif";  // the metrics of Times New Roman
constexpr int kPaneFontPixels = 15;
constexpr int kPrintFontPixels = 42;
constexpr int kRepaintDataWindow = 4654;  // the data window repaints its panes

struct PaneFonts {
  QFont pane;
  QColor text_color;  // the panes' text colour
  QFont print;        // its pixel size is set from the page by the print routine
};

// The program-wide fonts, the defaults until a font is chosen: the pane font 15 pixels bold, the
// print font the same at 42 pixels, black text.
PaneFonts& pane_fonts();

// Puts the default fonts back.
void init_default_fonts();

// The font dialog over the pane font; the choice becomes the pane font. The data window repaints
// also after Cancel. True when a font was chosen.
bool choose_pane_font(QWidget* owner, PlotView* view);
