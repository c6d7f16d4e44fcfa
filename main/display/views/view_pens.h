// The pens, brushes and colours a data set draws with, made from the current colour scheme, and
// the pane colours.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

#include "main/display/views/view_records.h"

constexpr int kPenSlots = 78;  // slots of the record; unlisted slots stay empty
// Colour slots.
constexpr int kColorTraceTic = 0;  // black: the TIC trace
constexpr int kColorFirstIon = 1;  // 1-9: the traced m/z
constexpr int kColorTic = 10;      // TIC and component
constexpr int kColorActiveScreen = 13;
constexpr int kColorInactiveScreen = 14;
constexpr int kColorBackground = 15;
constexpr int kColorButtons = 16;
constexpr int kColorActiveFrame = 17;
constexpr int kPaneColors = 12;  // colours 0-11 have solid and dotted pens and brushes
// Pen and brush slots.
constexpr int kPenSolidFirst = 19;   // 19-30: solid, line thickness wide, colours 0-11
constexpr int kPenDottedFirst = 32;  // 32-43: dotted, 1 pixel, colours 0-11
constexpr int kPenBlackWide = 45;
constexpr int kPenTicWide = 46;
constexpr int kPenTicDotted = 47;
constexpr int kPenUncertain = 48;
constexpr int kPenBlackThin = 49;
constexpr int kPenRubberBand = 51;
constexpr int kPenFrame = 53;
constexpr int kPenRed = 54;
constexpr int kPenNavy1 = 55;
constexpr int kPenNavy2 = 56;
constexpr int kBrushFirst = 57;  // 57-68: solid brushes of colours 0-11
constexpr int kBrushPanel = 70;
constexpr int kBrushWhite = 72;
constexpr int kBrushButtons = 73;
constexpr int kBrushGreen = 74;
constexpr int kBrushRed = 76;
constexpr int kBrushBlue = 77;

struct ViewPens {
  QColor colors[kPenSlots];
  QPen pens[kPenSlots];       // Qt::NoPen where the slot holds none
  QBrush brushes[kPenSlots];  // Qt::NoBrush where the slot holds none
};

constexpr int kPrintLineThickness = 3;

// Copies the current scheme (mode 1: the print scheme) into the pens' colours 1-10 and 13-17 and
// sets the pane colours (apply_view_colors 0).
void apply_color_scheme(int mode, PlotView* view);

// Empties every pen and brush of the record; with `create` 1 fills its colours from the current
// scheme (mode 1: the print scheme), colour 0 black, applies the pane colours and makes the pens
// and brushes, line thickness wide from the view's display state.
void create_view_pens(int mode, int create, PlotView* view, ViewPens* pens);

// Mode 0: the master and its sub-views fill with "Active screen" on the "Background" text
// background. Mode 1: the profile pane fills active; with the chromatogram shown, the pane of the
// chromatogram/profile pair named by the display's pane pair fills active, the other inactive.
void apply_view_colors(int mode, PlotView* view);

// Sets the painter's background to the pane's text background, or for kind 4 to the "Buttons"
// colour, and returns it.
QColor set_text_background(QPainter* painter, int kind, const PlotView* view);

// A data set's colours at its start: the built-in schemes, those of the working context's INI,
// the current scheme applied and the pens made. The read's result.
int init_view_colors(PlotView* view);

// Printing draws with the print scheme and line thickness 3; the end puts back the screen
// scheme and the thickness the print began with.
void begin_print_colors(PlotView* view);
void end_print_colors(PlotView* view, int screen_thickness);

// A Windows colour value as a QColor.
QColor to_qcolor(std::uint32_t value);

// Colour `slot` of the view's pens, `fallback` without pens or when the slot holds none.
QColor view_colour(const PlotView& view, int slot, const QColor& fallback);

// The colour of traced ion `k` (1-9) and its pen, solid and line thickness wide or dotted and 1
// pixel: the view's own, or while its pens are not made, those of the current scheme's colour
// for that ion, so that every trace keeps its own colour.
QColor ion_colour(const PlotView& view, int k);
QPen ion_pen(const PlotView& view, int k, bool dotted = false);
