// Printing a data set's panes: the bands of a printed page, its caption and the panes drawn into
// the bands by their own drawing code with the print colours.
#include "main/display/drawing/pane_print.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "main/display/chromatogram/pane_traces.h"
#include "main/display/drawing/pane_painter.h"
#include "main/display/panels/component_table.h"
#include "main/display/panes/pane_layout.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "platform/paths.h"

namespace {

constexpr int kSmallestPrintFont = 8;       // pixels, on pages up to 640 pixels
constexpr int kPrintFontBasePage = 640;     // the longer side of such a page
constexpr int kPrintFontGrowth = 17;        // pixels of font ...
constexpr int kPrintFontGrowthPage = 1180;  // ... per this many pixels of page beyond the base
constexpr int kLabelledComponents = 8000;   // components the label box can name
constexpr int kFrameEdgeGap = 12;           // pixels between the frame and the page's right/bottom
constexpr int kPageBottomCut = 5;           // pixels of the page's height the page leaves out
constexpr int kExtractedSlot = 1;           // fixed slot of the component's extracted spectrum

bool is_empty(const ViewRect& r) {
  return r.bottom <= r.top || r.right <= r.left;
}

// Lays the pane out in `band` and draws it with the panes' own drawing step.
void draw_pane_in_band(QPainter& painter, const TextMetrics& m, PlotView& pane,
                       const ViewRect& band) {
  if (is_empty(band)) return;
  pane.pane_rect = band;
  layout_plot_area(pane, m, band);
  if (pane_needs_frame(pane, m)) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band.left, band.top, band.right - band.left - 1, band.bottom - band.top - 1);
    return;
  }
  draw_pane(painter, m, pane);
}

// The spectrum pane shows the extracted spectrum alone (component only) or the library spectrum
// alone; its traces and abundance range follow.
void show_spectrum_as(PlotView& pane, int component_only, int show_component) {
  pane.component_only = component_only;
  pane.show_component = show_component;
  build_pane_traces(&pane, library_pane_spectrum(pane));
  fit_abundance_range(pane);
}

// What a target page sets on the two spectrum panes and the master's hit while it is drawn: one
// m/z window, no zoom, the target's hit and the compound's retention time; put back at the end.
class TargetPagePanes {
 public:
  TargetPagePanes(PlotView& master, const TargetPair* target) : master_(master) {
    if (target == nullptr || master.upper_view == nullptr || master.lower_view == nullptr) return;
    active_ = true;
    saved_hit_ = master.result.hit;
    master.result.hit = target->hit;
    for (int k = 0; k < 2; ++k) saved_[k] = Saved::of(*pane(k));
    int first = 0;
    int last = 0;
    const bool window = union_mz_window(master.fixed_spectra[kExtractedSlot],
                                        library_pane_spectrum(*master.lower_view), first, last);
    const int c = target->compound;
    const bool timed = c >= 0 && c < static_cast<int>(master.component_times.size());
    for (int k = 0; k < 2; ++k) {
      PlotView& p = *pane(k);
      if (window) {
        p.first_shown = first;
        p.last_shown = last;
      }
      p.zoom_level = 0;
      p.freeze_mz = p.freeze_abundance = 0;
      p.y_low = 0;
      if (timed) p.component_time = master.component_times[c];
    }
  }
  ~TargetPagePanes() {
    if (!active_) return;
    master_.result.hit = saved_hit_;
    for (int k = 0; k < 2; ++k) saved_[k].restore(*pane(k));
  }
  TargetPagePanes(const TargetPagePanes&) = delete;
  TargetPagePanes& operator=(const TargetPagePanes&) = delete;

  // After the spectrum pane took what it shows: the extracted and the library spectrum are both
  // scaled to 1000, so a target page draws them against that scale, as the screen's full range.
  void scale_spectrum_pane(PlotView& pane) const {
    if (!active_) return;
    pane.y_low = 0;
    pane.y_high = pane.full_scale = kMzSpectrumScale;
  }

 private:
  struct Saved {
    int first_shown, last_shown, zoom_level, freeze_mz, freeze_abundance;
    float y_low, y_high, full_scale;
    double component_time;
    static Saved of(const PlotView& p) {
      return {p.first_shown, p.last_shown, p.zoom_level, p.freeze_mz,     p.freeze_abundance,
              p.y_low,       p.y_high,     p.full_scale, p.component_time};
    }
    void restore(PlotView& p) const {
      p.first_shown = first_shown;
      p.last_shown = last_shown;
      p.zoom_level = zoom_level;
      p.freeze_mz = freeze_mz;
      p.freeze_abundance = freeze_abundance;
      p.y_low = y_low;
      p.y_high = y_high;
      p.full_scale = full_scale;
      p.component_time = component_time;
    }
  };
  PlotView* pane(int k) const { return k == 0 ? master_.upper_view : master_.lower_view; }

  PlotView& master_;
  bool active_ = false;
  int saved_hit_ = 0;
  Saved saved_[2] = {};
};

// The line height of the print font: character height, descent, internal and external leading
// and one pixel.
int print_line_height(const QFontMetrics& fm, int pixel_size) {
  const int internal_leading = std::max(0, fm.height() - pixel_size);
  return fm.height() + fm.descent() + internal_leading + std::max(0, fm.leading()) + 1;
}

}  // namespace

void set_print_mode(int flag, PlotView& master) {
  for (PlotView* pane : {&master, master.profile_view, master.upper_view, master.lower_view})
    if (pane != nullptr) pane->printing = flag;
}

int is_print_mode(const PlotView& master) {
  const PlotView* panes[] = {&master, master.profile_view, master.upper_view, master.lower_view};
  for (const PlotView* pane : panes)
    if (pane != nullptr && pane->printing) return 1;
  return 0;
}

int print_font_height(int width, int height) {
  const int longer = std::max(width, height);
  if (longer <= kPrintFontBasePage) return kSmallestPrintFont;
  return kSmallestPrintFont +
         (longer - kPrintFontBasePage) * kPrintFontGrowth / kPrintFontGrowthPage;
}

int layout_print_bands(QPainter& painter, int page_width, int page_height, int line_height,
                       const SpectraPrintFlags& flags, PrintBands& out) {
  ViewRect& f = out.frame;
  f = {page_width / 8, line_height, page_width - kFrameEdgeGap, page_height - kFrameEdgeGap};
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(f.left - 2, f.top, f.left - 2, f.bottom);
  painter.drawLine(f.left, f.bottom + 1, f.right, f.bottom + 1);
  painter.drawLine(f.right + 2, f.bottom, f.right + 2, f.top);
  painter.drawLine(f.right, f.top - 2, f.left, f.top - 2);
  f.right += 1;
  f.bottom += 1;
  const int n =
      static_cast<int>(std::count_if(flags.begin(), flags.end(), [](int v) { return v; }));
  if (n == 0) return -1;
  const int band_height = (f.bottom - f.top) / n;
  int k = 0;
  for (int i = 0; i < kSpectraPrintFlagCount; ++i) {
    if (flags[i] != 0) {
      out.bands[i] = {f.left, f.top + k * band_height, f.right, f.top + (k + 1) * band_height};
      ++k;
    } else {
      out.bands[i] = {f.left, f.bottom, f.right, f.bottom};
    }
  }
  return 0;
}

void draw_print_caption(QPainter& painter, int x, int y, const std::string& results_path) {
  const std::string text =
      "GC/MS Analysis - Data:" + std::string(platform::strip_extension(results_path));
  painter.setPen(Qt::black);
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.drawText(x, y + painter.fontMetrics().ascent(), QString::fromLatin1(text.c_str()));
  painter.setBackgroundMode(Qt::TransparentMode);
}

SpectraPrintFlags printable_panes(const PlotView& master, SpectraPrintFlags flags) {
  const DisplayState* d = master.display;
  if (d == nullptr) return flags;
  if (d->tic_chart == 0) flags[kPrintChromatogram] = 0;
  if (d->manual_mode != 0) {
    flags[kPrintProfile] = 0;
    flags[kPrintLibrarySpectrum] = 0;
  }
  return flags;
}

int draw_print_page(QPainter& painter, PlotView& master, const SpectraPrintFlags& flags,
                    const TargetPair* target) {
  DisplayState* display = master.display;
  PlotView* profile = master.profile_view;
  PlotView* scan = master.upper_view;
  PlotView* spectrum = master.lower_view;
  if (display == nullptr || profile == nullptr || scan == nullptr || spectrum == nullptr) return -1;
  const int width = painter.device()->width();
  const int height = painter.device()->height() - kPageBottomCut;
  QFont font = pane_fonts().print;
  font.setPixelSize(print_font_height(width, height));
  painter.setFont(font);
  const QFontMetrics fm = painter.fontMetrics();
  const TextMetrics m = text_metrics_from(fm, font.pixelSize());
  PrintBands layout;
  if (layout_print_bands(painter, width, height, print_line_height(fm, font.pixelSize()), flags,
                         layout) != 0)
    return -1;
  draw_print_caption(painter, layout.frame.left + 1, 1,
                     master.context != nullptr ? master.context->results_path : "");
  const TargetPagePanes target_panes(master, target);
  ViewRect* bands = layout.bands;
  ViewRect& profile_band = bands[kPrintProfile];
  if (!display->manual_mode && display->target && !is_empty(profile_band)) {
    profile_band.right -= draw_component_table(painter, m, profile_band, kLabelledComponents,
                                               master.current_component, master);
  }
  draw_pane_in_band(painter, m, master, bands[kPrintChromatogram]);
  draw_pane_in_band(painter, m, *profile, profile_band);
  // The scan band shows the scan alone, on the pane's own abundance range; the pane's showing
  // comes back afterwards.
  if (!is_empty(bands[kPrintScanSpectrum])) {
    const int show_mode = scan->spectrum_show_mode;
    const int component_only = scan->component_only;
    const int show_component = scan->show_component;
    scan->spectrum_show_mode = kShowOwnSpectrum;
    scan->component_only = scan->show_component = 0;
    build_pane_traces(scan, library_pane_spectrum(*scan));
    draw_pane_in_band(painter, m, *scan, bands[kPrintScanSpectrum]);
    scan->spectrum_show_mode = show_mode;
    scan->component_only = component_only;
    scan->show_component = show_component;
    build_pane_traces(scan, library_pane_spectrum(*scan));
  }
  // The spectrum pane is printed twice: as the extracted spectrum and as the library spectrum.
  const int component_only = spectrum->component_only;
  const int show_component = spectrum->show_component;
  if (!is_empty(bands[kPrintExtractedSpectrum])) {
    show_spectrum_as(*spectrum, 1, 0);
    target_panes.scale_spectrum_pane(*spectrum);
    draw_pane_in_band(painter, m, *spectrum, bands[kPrintExtractedSpectrum]);
  }
  if (!is_empty(bands[kPrintLibrarySpectrum])) {
    show_spectrum_as(*spectrum, 0, 0);
    target_panes.scale_spectrum_pane(*spectrum);
    draw_pane_in_band(painter, m, *spectrum, bands[kPrintLibrarySpectrum]);
  }
  show_spectrum_as(*spectrum, component_only, show_component);
  return 0;
}

PanePrintMode::PanePrintMode(PlotView& master)
    : master_(master),
      screen_thickness_(master.display != nullptr ? master.display->line_thickness : 1) {
  set_print_mode(1, master_);
  begin_print_colors(&master_);
}

PanePrintMode::~PanePrintMode() {
  end_print_colors(&master_, screen_thickness_);
  set_print_mode(0, master_);
  if (display_program().repaint != nullptr && master_.data_window != nullptr)
    display_program().repaint(master_.data_window);
}

int print_component_sheet(QPaintDevice& page_device, PlotView& master) {
  if (master.display == nullptr) return 0;
  const PanePrintMode print_mode(master);
  QPainter painter;
  if (!painter.begin(&page_device)) return 0;
  SpectraPrintFlags all{};
  std::fill(all.begin(), all.begin() + kPrintLibrarySpectrum + 1, 1);
  draw_print_page(painter, master, printable_panes(master, all));
  painter.end();
  return 1;
}
