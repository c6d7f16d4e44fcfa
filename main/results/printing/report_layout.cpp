// The page frame of the printed text report.
#include "main/results/printing/report_layout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/files/site_record.h"
#include "main/results/printing/print_job.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/startup/program_values.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"

namespace {

// Draws the frame around the report text: signature block, header and footer lines, title block,
// page breaks and wrapped lines. print_wrapped_line asks break_page_if_needed for room before it
// draws, and a break ends in print_page_header, which draws the signature block first because that
// block's return value is the footer's position. The signature block also writes bottom_relief in
// the shared print job state, and the next page-break test reads it, so whether a block is drawn
// decides how far down the body may run. Titles and blocks depend on the PRINTREPORT setting, read
// again at each use.
constexpr int kSignatureLines = 7;   // the signature block stands this many lines above the bottom
// Subtracted from the 7 lines above, this puts the footer 2 lines above the page bottom.
constexpr int kSignatureHeight = 5;  // lines of the block down to the footer
constexpr int kRuleLength = 26;      // underscores of a signature rule
constexpr int kHeaderBreakLines = 16;  // print_wrapped_line's page-break lines
constexpr const char* kBreakAfter = " ([.-";
constexpr const char* kBreakBefore = " ,)]*";

// [use][style][calibration]
constexpr const char* kTitles[3][2][2] = {
    {{"Results of KELVO Analysis", "Results of KELVO Calibration/Performance Mix."},
     {"KELVO  Results of Analysis", "KELVO  Results of Calibration/Performance Mix."}},
    {{"Da-Zido GC/MS Analysis Report", "Da-Zido GC/MS Calibration/Performance Mix. Report"},
     {"KELVO GC/MS Analysis Report", "KELVO GC/MS Calibration Report"}},
    {{"ZELT Analysis Report", "ZELT Calibration/Performance mix. Report"},
     {"KELVO GC/MS Analysis Report", "KELVO GC/MS Calibration Report"}},
};

// A text of the site record, at most its field's width whether terminated or not.
template <std::size_t N>
std::string site_text(const char (&field)[N]) {
  // strnlen stops at the field's end, so a field filled to its last byte is not read on into its
  // neighbour.
  return std::string(field, strnlen(field, N));
}

std::string read_setting(const char* key) {
  char value[kSettingTextCapacity] = {};
  read_string_setting(engine_context().ini_file, kMainSection, key, value, "");
  return value;
}

int left_margin() {
  return print_job_state().left_margin;
}

bool context_is_calibration() {
  return is_calibration_type(engine_context().analysis_type);
}

// Names stand one line below the labels and the rules three lines below, which leaves a blank line
// for the signature itself.
void draw_signature_columns(PrintCanvas& canvas, int y, int right_column, int line_height,
                            const char* left_label, const std::string& left_name,
                            const char* right_label, const std::string& right_name) {
  const int x = left_margin();
  canvas.draw_text(x, y, left_label);
  canvas.draw_text(right_column, y, right_label);
  canvas.draw_text(x, y + line_height, "    " + left_name);
  canvas.draw_text(right_column, y + line_height, "    " + right_name);
  const std::string rule = "    " + std::string(kRuleLength, '_');
  canvas.draw_text(x, y + 3 * line_height, rule);
  canvas.draw_text(right_column, y + 3 * line_height, rule);
}

// Draws `text` at the left margin and the page text at the right edge when the text leaves room.
void draw_with_page_text(PrintCanvas& canvas, int y, const std::string& text,
                         const std::string& page_text) {
  canvas.draw_text(left_margin(), y, text);
  // Both widths are measured in the font selected now, so the caller must select the header font
  // first.
  const int x = canvas.page_width() - canvas.text_width(page_text);
  if (canvas.text_width(text) < x) canvas.draw_text(x, y, page_text);
}

}  // namespace

const char* report_title(ReportTitle use, int report_style, bool calibration) {
  // Any style other than the laboratory one falls back to row 0, which keeps the table index in
  // range for odd INI values.
  const int style = report_style == kLaboratoryReport ? 1 : 0;
  return kTitles[static_cast<int>(use)][style][calibration ? 1 : 0];
}

bool is_calibration_type(int analysis_type) {
  return analysis_type == 4 || analysis_type == 5;
}

int read_report_style() {
  int style = 0;
  return read_int_setting(engine_context().ini_file, kMainSection, "PRINTREPORT", &style, 0);
}

int print_signature_block(const ReportPage& page, int y) {
  PrintCanvas& canvas = *page.canvas;
  const int right_column = page.text_width / 2 + left_margin();
  if (read_report_style() == kLaboratoryReport) {
    const std::string chemist = read_setting("CHEMIST");
    const std::string operator_name = read_setting("OPERATOR");
    // One name is enough for the whole block; the other column then has its label and rule but no
    // name.
    if (chemist.empty() && operator_name.empty()) {
      // No block is drawn, so its 7 lines go to the body: a 16-line demand counts as 9 in
      // break_page_if_needed.
      print_job_state().bottom_relief = kSignatureLines;
    } else {
      print_job_state().bottom_relief = 0;
      draw_signature_columns(canvas, y, right_column, page.line_height, "Chemist:", chemist,
                             "Operator:", operator_name);
    }
  } else {
    const SiteRecord& site = site_record();
    draw_signature_columns(canvas, y, right_column, page.line_height,
                           "Inspector:", site_text(site.inspector_name),
                           "Host:", site_text(site.host_name));
  }
  // The same distance holds whether or not a block was drawn, so the footer does not move.
  return y + kSignatureHeight * page.line_height;
}

int print_page_header(const ReportPage& page, int y, int page_number) {
  PrintCanvas& canvas = *page.canvas;
  const char* title =
      report_title(ReportTitle::kHeader, read_report_style(), context_is_calibration());
  // Runs before the header font is selected, so the signature block takes whatever font the caller
  // left on the canvas.
  const int footer_y =
      print_signature_block(page, page.page_height - kSignatureLines * page.line_height);
  const PrintFont previous = canvas.select_font(PrintFont::kCourier8);
  const std::string page_text = platform::format_c("Page %03d       ", page_number);
  draw_with_page_text(canvas, y,
                      platform::format_c("%s - Data:%s", title, get_result_file_name().c_str()),
                      page_text);
  draw_with_page_text(canvas, footer_y,
                      platform::format_c("%s -  %s", title, print_job_state().date_text.c_str()),
                      page_text);
  // Must be taken before the font is restored, since the height belongs to the header font.
  const int header_height = canvas.char_height();
  canvas.select_font(previous);
  return y + header_height;
}

int print_centered_line(PrintCanvas& canvas, int text_width, int y, std::string_view text) {
  const int offset = (text_width - canvas.text_width(text)) / 2;
  // Text wider than the text width gives a negative offset and starts at the left margin instead
  // of left of it.
  canvas.draw_text(offset < 0 ? left_margin() : offset + left_margin(), y, text);
  return canvas.char_height();
}

int print_title_block(const ReportPage& page, int y) {
  std::vector<std::string> lines = {
      report_title(ReportTitle::kHeading, read_report_style(), context_is_calibration())};
  if (read_report_style() == kLaboratoryReport) {
    for (const auto& [key, label] :
         {std::pair{"ORGANIZATION", "Organization: %s"}, std::pair{"DIVISION", "Division: %s"}}) {
      const std::string value = read_setting(key);
      // An empty laboratory setting takes no line, while the site lines below are printed even
      // when their fields are empty.
      if (!value.empty()) lines.push_back(platform::format_c(label, value.c_str()));
    }
  } else {
    const SiteRecord& site = site_record();
    lines.push_back(platform::format_c("Site No: %s", site_text(site.site_number).c_str()));
    lines.push_back(site_text(site.report_title));
    lines.push_back(site_text(site.report_subtitle));
    lines.push_back(
        platform::format_c("Da-Zido Library created on: %s", site_text(site.library_date).c_str()));
  }
  for (const std::string& line : lines) {
    print_centered_line(*page.canvas, page.text_width, y, line);
    y += page.line_height;
  }
  return y;
}

int break_page_if_needed(const ReportPage& page, int y, int lines) {
  const int relief = print_job_state().bottom_relief;
  // A text that ends exactly at the page bottom still fits: with 22-pixel lines and a height of
  // 1000, 16 lines fit from y 648 (648 + 352 = 1000) but not from 649.
  if (y + (lines - relief) * page.line_height <= page.page_height) return y;
  // Counted before the header is drawn, because the header and footer print this number.
  ++*page.page_counter;
  next_print_page(*page.canvas, 0);
  next_print_page(*page.canvas, 1);
  return print_page_header(page, page.line_height, *page.page_counter) + 2 * page.line_height;
}

int print_wrapped_line(const ReportPage& page, std::string_view text, int y) {
  PrintCanvas& canvas = *page.canvas;
  // A new page's header and signature block are drawn in the body font.
  const PrintFont current = canvas.select_font(PrintFont::kPlain);
  y = break_page_if_needed(page, y, kHeaderBreakLines);
  canvas.select_font(current);
  const TextWidth width_of = [&](std::string_view piece) {
    return tabbed_text_width(canvas, piece);
  };
  int x = left_margin();
  do {
    // text_width already excludes the left margin and x is taken off again, so the right side
    // keeps a margin too: 875 - 125 = 750 pixels for the first piece and 875 - 250 = 625 for the
    // others.
    const auto piece = static_cast<std::size_t>(
        find_text_break(width_of, text, page.text_width - x, kBreakAfter, kBreakBefore));
    draw_tabbed_text(canvas, x, y, text.substr(0, piece));
    // The loop ends only if each cut takes at least one character; the minimum covers a cut beyond
    // the text's end.
    text.remove_prefix(std::min(piece, text.size()));
    y += page.line_height;
    x = 2 * left_margin();
  } while (!text.empty());
  print_abort_proc();
  return y;
}
