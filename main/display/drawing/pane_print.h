// Printing a data set's panes: the printing flag of its four panes, the print font, the bands of a
// printed page with its frame and caption, and the page drawn by the panes' own drawing code with
// the print colours.
#pragma once

#include <string>

#include "main/display/views/view_records.h"
#include "main/results/reading/fin_targets.h"
#include "main/shell/automation/report_printing.h"

class QPainter;
class QPaintDevice;

// Sets or clears the printing flag of the master and its three sub-views.
void set_print_mode(int flag, PlotView& master);
// 1 when any pane of the master's view set is printing.
int is_print_mode(const PlotView& master);

// The print font's pixel height for a page of `width` x `height` device pixels: 8 up to 640
// pixels on the longer side, growing by 17 for every 1180 pixels beyond.
int print_font_height(int width, int height);

// The frame of a printed page and one band per print flag.
struct PrintBands {
  ViewRect frame;
  ViewRect bands[kSpectraPrintFlagCount];
};

// Draws the frame (from an eighth of the page width and one line from the top to 12 pixels before
// the right and bottom edges) and divides it into equal bands, one per set flag in index order;
// a flag that is not set gets an empty band at the frame's bottom. -1 when no flag is set.
int layout_print_bands(QPainter& painter, int page_width, int page_height, int line_height,
                       const SpectraPrintFlags& flags, PrintBands& out);

// "GC/MS Analysis - Data:" and the result path without its extension, black on white, top at y.
void draw_print_caption(QPainter& painter, int x, int y, const std::string& results_path);

// The panes a page of the master can show of `flags`: no chromatogram unless one is shown, no
// profile and no library spectrum in manual mode.
SpectraPrintFlags printable_panes(const PlotView& master, SpectraPrintFlags flags);

// Draws one page on the active painter, whose device is the page: the bands of `flags` with the
// chromatogram, profile, scan, extracted and library spectrum panes, the caption, and outside
// manual mode with the target switch on the current component's label box at the right of the
// profile band. The panes must be printing. 0, or -1 when no band could be laid out.
// A target page (`target` given, its compound loaded) shows the scan, extracted and library
// spectra over one m/z window, the union of the extracted and the library spectrum's, the latter
// two on an abundance scale of 1000, none zoomed, titled with the target's hit and the compound's
// retention time; the spectrum panes are as before once the page is drawn.
int draw_print_page(QPainter& painter, PlotView& master, const SpectraPrintFlags& flags,
                    const TargetPair* target = nullptr);

// Switches the master's panes to printing with the print colours and line thickness 3, and back
// to the screen (scheme, thickness, layout and a repaint of the data window) when it ends.
class PanePrintMode {
 public:
  explicit PanePrintMode(PlotView& master);
  ~PanePrintMode();
  PanePrintMode(const PanePrintMode&) = delete;
  PanePrintMode& operator=(const PanePrintMode&) = delete;

 private:
  PlotView& master_;
  int screen_thickness_ = 0;
};

// Draws the master's panes that can be shown on one page (a printer, or an image). 1 when the page
// was drawn, 0 when painting did not start or the master has no display state.
int print_component_sheet(QPaintDevice& page, PlotView& master);
