// The pens and brushes of a data set from the colour schemes.
#include "main/display/views/view_pens.h"

#include <algorithm>

#include "main/display/views/color_schemes.h"
#include "main/engine/context/analysis_context.h"

namespace {

// Mode 1 is printing and takes the print scheme; any other mode takes the scheme current at the
// time of the call.
const ColorScheme& scheme_for(int mode) {
  return color_schemes().schemes[mode == 1 ? kPrintScheme : current_scheme()];
}

void take_scheme_colors(int mode, ViewPens& pens) {
  const ColorScheme& scheme = scheme_for(mode);
  for (int k = 0; k < kSelectableIons + 1; ++k)
    pens.colors[kColorFirstIon + k] = to_qcolor(scheme.colors[kElementFirstIon + k]);
  // Copies by offset: element k lands in slot kColorActiveScreen + k. The two enumerations must
  // therefore keep the same order up to kElementActiveFrame.
  for (int k = 0; k <= kElementActiveFrame; ++k)
    pens.colors[kColorActiveScreen + k] = to_qcolor(scheme.colors[k]);
}

QPen make_pen(const QColor& color, int width, Qt::PenStyle style) {
  QPen pen(color);
  pen.setWidth(width);
  pen.setStyle(style);
  return pen;
}

// A view without a master pointer counts as the master itself.
PlotView* master_of(PlotView* view) {
  return view->master != nullptr ? view->master : view;
}

}  // namespace

QColor to_qcolor(std::uint32_t value) {
  return QColor(red_of(value), green_of(value), blue_of(value));
}

QColor view_colour(const PlotView& view, int slot, const QColor& fallback) {
  // A default-made QColor is invalid, which marks a slot not yet filled. `slot` is not
  // range-checked, so it must lie within the colour array.
  if (view.pens == nullptr || !view.pens->colors[slot].isValid()) return fallback;
  return view.pens->colors[slot];
}

QColor ion_colour(const PlotView& view, int k) {
  // Ions count from 1, the colour slots from 0: k = 3 reads kColorFirstIon + 2. Values outside the
  // range are clamped, so k = 0 gives the first ion's colour.
  const int ion = std::clamp(k, 1, kSelectableIons);
  const QColor scheme = to_qcolor(scheme_for(0).colors[kElementFirstIon + ion - 1]);
  return view_colour(view, kColorFirstIon + ion - 1, scheme);
}

QPen ion_pen(const PlotView& view, int k, bool dotted) {
  const int ion = std::clamp(k, 1, kSelectableIons);
  const int slot = (dotted ? kPenDottedFirst : kPenSolidFirst) + ion;
  // NoPen is the state create_view_pens resets a slot to; such a slot gets a pen made on the spot,
  // so callers can draw before the pens exist.
  if (view.pens != nullptr && view.pens->pens[slot].style() != Qt::NoPen)
    return view.pens->pens[slot];
  // Dotted lines are one pixel wide whatever the thickness, and solid ones at least one, so a
  // line_thickness of 0 gives 1.
  const int wide =
      dotted || view.display == nullptr ? 1 : std::max(view.display->line_thickness, 1);
  return make_pen(ion_colour(view, ion), wide, dotted ? Qt::DotLine : Qt::SolidLine);
}

void apply_color_scheme(int mode, PlotView* view) {
  if (view == nullptr || view->pens == nullptr) return;
  // The colours must be in the pens first, because apply_view_colors derives the pane colours from
  // them. The pens and brushes themselves stay as they are until create_view_pens runs.
  take_scheme_colors(mode, *view->pens);
  apply_view_colors(0, view);
}

void create_view_pens(int mode, int create, PlotView* view, ViewPens* pens) {
  if (pens == nullptr) return;
  // Every slot is reset first, so with `create` other than 1 this only clears, and slots not
  // assigned below stay without pen or brush.
  for (int s = 0; s < kPenSlots; ++s) {
    pens->pens[s] = QPen(Qt::NoPen);
    pens->brushes[s] = QBrush(Qt::NoBrush);
  }
  if (create != 1) return;
  take_scheme_colors(mode, *pens);
  // Set after the scheme and before the loop that makes the pens, so these two slots are black
  // whichever scheme is in use.
  pens->colors[kColorTraceTic] = QColor(0, 0, 0);
  pens->colors[11] = QColor(0, 0, 0);
  // Reads the colours from view->pens, not from `pens`, so the panes match only when the caller
  // passes the view's own pens.
  if (view != nullptr) apply_view_colors(0, view);

  const int wide =
      view != nullptr && view->display != nullptr ? std::max(view->display->line_thickness, 1) : 1;
  const QColor black(0, 0, 0);
  for (int c = 0; c < kPaneColors; ++c) {
    pens->pens[kPenSolidFirst + c] = make_pen(pens->colors[c], wide, Qt::SolidLine);
    pens->pens[kPenDottedFirst + c] = make_pen(pens->colors[c], 1, Qt::DotLine);
    pens->brushes[kBrushFirst + c] = QBrush(pens->colors[c]);
  }
  const QColor& tic = pens->colors[kColorTic];
  const QColor uncertain = to_qcolor(scheme_for(mode).colors[kElementUncertain]);
  pens->pens[kPenBlackWide] = make_pen(black, wide, Qt::SolidLine);
  pens->pens[kPenTicWide] = make_pen(tic, wide, Qt::SolidLine);
  pens->pens[kPenTicDotted] = make_pen(tic, 1, Qt::DotLine);
  // An uncertain colour equal to the TIC colour could not be told apart, so the pen is then dotted
  // and one pixel wide: black on black gives dots, red on black a solid line of full width.
  pens->pens[kPenUncertain] =
      uncertain == tic ? make_pen(tic, 1, Qt::DotLine) : make_pen(uncertain, wide, Qt::SolidLine);
  pens->pens[kPenBlackThin] = make_pen(black, 1, Qt::SolidLine);
  pens->pens[kPenRubberBand] = make_pen(QColor(160, 160, 160), wide, Qt::SolidLine);
  pens->pens[kPenFrame] = make_pen(black, 1, Qt::SolidLine);
  pens->pens[kPenRed] = make_pen(QColor(255, 0, 0), 1, Qt::SolidLine);
  pens->pens[kPenNavy1] = make_pen(QColor(0, 0, 128), 1, Qt::SolidLine);
  pens->pens[kPenNavy2] = make_pen(QColor(0, 0, 128), 1, Qt::SolidLine);
  pens->brushes[kBrushPanel] = QBrush(QColor(192, 192, 192));
  pens->brushes[kBrushWhite] = QBrush(QColor(255, 255, 255));
  pens->brushes[kBrushButtons] = QBrush(pens->colors[kColorButtons]);
  pens->brushes[kBrushGreen] = QBrush(QColor(0, 128, 0));
  pens->brushes[kBrushRed] = QBrush(QColor(255, 0, 0));
  pens->brushes[kBrushBlue] = QBrush(QColor(0, 0, 255));
}

// Mode 0 gives all panes of the set the active frame and the background colour; mode 1 changes
// frames only, to show which of master and profile is active. The colours come from the pens of
// the view passed in, the panes from its master.
void apply_view_colors(int mode, PlotView* view) {
  if (view == nullptr || view->pens == nullptr) return;
  PlotView* master = master_of(view);
  const ViewPens& pens = *view->pens;
  auto value = [](const QColor& c) { return color_value(c.red(), c.green(), c.blue()); };
  const ColorValue active = value(pens.colors[kColorActiveScreen]);
  const ColorValue inactive = value(pens.colors[kColorInactiveScreen]);
  if (mode == 0) {
    for (PlotView* pane : {master, master->profile_view, master->upper_view, master->lower_view}) {
      if (pane == nullptr) continue;
      pane->frame_colour = active;
      pane->background_colour = value(pens.colors[kColorBackground]);
    }
    return;
  }
  if (mode != 1) return;
  PlotView* profile = master->profile_view;
  // Done before the chart test, so the profile has the active frame also while the TIC chart is
  // off. With the chart on, pane_pair[0] decides and the two panes get opposite colours.
  if (profile != nullptr) profile->frame_colour = active;
  if (master->display == nullptr || master->display->tic_chart == 0 || profile == nullptr) return;
  const bool profile_active = master->display->pane_pair[0] != 0;
  master->frame_colour = profile_active ? inactive : active;
  profile->frame_colour = profile_active ? active : inactive;
}

QColor set_text_background(QPainter* painter, int kind, const PlotView* view) {
  QColor color;
  if (view != nullptr) {
    // The library popup takes the button colour, other kinds the view's own background. Without a
    // view the colour stays invalid and is returned so.
    color = kind == kPaneLibraryPopup && view->pens != nullptr ? view->pens->colors[kColorButtons]
                                                               : to_qcolor(view->background_colour);
  }
  if (painter != nullptr) painter->setBackground(QBrush(color));
  return color;
}

int init_view_colors(PlotView* view) {
  default_print_scheme();
  const char* ini = view != nullptr && view->context != nullptr ? view->context->ini_file : nullptr;
  // The print scheme's defaults are in place before the INI is read, and the INI is read before
  // any colour is used. A nonzero code returns with the view's colours and pens unchanged.
  if (int code = load_or_save_color_schemes(0, ini); code != 0) return code;
  apply_color_scheme(0, view);
  if (view != nullptr) create_view_pens(0, 1, view, view->pens);
  return 0;
}

void begin_print_colors(PlotView* view) {
  if (view == nullptr) return;
  // Set before the pens are made, since create_view_pens takes its line width from it. The old
  // value is overwritten, so the caller must keep it and hand it to end_print_colors.
  if (view->display != nullptr) view->display->line_thickness = kPrintLineThickness;
  create_view_pens(1, 1, view, view->pens);
}

void end_print_colors(PlotView* view, int screen_thickness) {
  if (view == nullptr) return;
  if (view->display != nullptr) view->display->line_thickness = screen_thickness;
  // Made anew from the scheme current now, so a scheme changed since begin_print_colors takes
  // effect here.
  create_view_pens(0, 1, view, view->pens);
}
