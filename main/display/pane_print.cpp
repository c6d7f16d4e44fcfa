// Printing a data set's panes: the printing flag of its four panes, and the component sheet drawn
// on a printer page by the panes' own drawing code with the print colours.
#include "main/display/pane_print.h"

#include <QPainter>
#include <algorithm>

#include "main/display/component_table.h"
#include "main/display/pane_layout.h"
#include "main/display/pane_painter.h"
#include "main/display/view_fonts.h"
#include "main/display/view_pens.h"
#include "main/display/view_set_table.h"

namespace {

constexpr int kSmallestPrintFont = 8;       // pixels, on pages up to 640 pixels
constexpr int kPrintFontBasePage = 640;     // the longer side of such a page
constexpr int kPrintFontGrowth = 17;        // pixels of font ...
constexpr int kPrintFontGrowthPage = 1180;  // ... per this many pixels of page beyond the base
constexpr int kLabelledComponents = 8000;   // components the label box can name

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

int print_component_sheet(QPaintDevice& page_device, PlotView& master) {
  DisplayState* display = master.display;
  if (display == nullptr) return 0;
  const int screen_thickness = display->line_thickness;
  set_print_mode(1, master);
  begin_print_colors(&master);
  QPainter painter;
  const bool started = painter.begin(&page_device);
  if (started) {
    const QRect page = painter.viewport();
    QFont font = pane_fonts().print;
    font.setPixelSize(print_font_height(page.width(), page.height()));
    painter.setFont(font);
    const TextMetrics m = text_metrics_from(painter.fontMetrics(), font.pixelSize());
    PaneLayoutInput input;
    input.client = {0, 0, page.width() - 1, page.height() - 1};
    input.panel_docked = false;  // the plots take the page's full width
    layout_panes(master, input);
    PlotView* profile = master.profile_view;
    if (profile != nullptr && !display->manual_mode && display->target &&
        profile->pane_rect.bottom > profile->pane_rect.top) {
      profile->pane_rect.right -= draw_component_table(
          painter, m, profile->pane_rect, kLabelledComponents, master.current_component, master);
    }
    draw_view_set(painter, master, nullptr, font, font.pixelSize());
    painter.end();
  }
  end_print_colors(&master, screen_thickness);
  set_print_mode(0, master);
  if (display_program().repaint != nullptr && master.data_window != nullptr)
    display_program().repaint(master.data_window);
  return started ? 1 : 0;
}
