// The page frame of the printed text report: titles, page header and footer, signature and title
// blocks, the page-break rule and the wrapped, centred and tabbed lines.
#pragma once

#include <string_view>

#include "main/results/printing/print_canvas.h"

class QWidget;

constexpr int kDazidoReport = 0;      // PRINTREPORT: the da-zido report
constexpr int kLaboratoryReport = 1;  // PRINTREPORT: the laboratory report

// Where the body stands on the page: the layout's measures and the body's page counter.
struct ReportPage {
  QWidget* owner = nullptr;
  PrintCanvas* canvas = nullptr;
  int page_height = 0;  // the page's paint height
  int text_width = 0;   // page width less the left margin
  int line_height = 0;  // character height and external leading of the body font
  int* page_counter = nullptr;
};

enum class ReportTitle { kDocument, kHeader, kHeading };
// The title of a use for the report style (PRINTREPORT) and kind of run.
const char* report_title(ReportTitle use, int report_style, bool calibration);
bool is_calibration_type(int analysis_type);
// PRINTREPORT of the program's INI (default 0).
int read_report_style();

// The header line of page `page_number` at y, the footer and the signature block at the page's
// bottom; the titles take the kind of run from the program-wide context. y below the header.
int print_page_header(const ReportPage& page, int y, int page_number);
// The signature block of the report style at y; y of the footer line (y + 5 lines).
int print_signature_block(const ReportPage& page, int y);
// The title block of page 1 at y; y below it.
int print_title_block(const ReportPage& page, int y);
// Draws `text` centred over the text width; the text's height.
int print_centered_line(PrintCanvas& canvas, int text_width, int y, std::string_view text);

// Begins a new page when y + (lines - bottom relief) line heights pass the page height: the
// page counter grows, the header is drawn, and the new y is 2 lines below it. y otherwise.
int break_page_if_needed(const ReportPage& page, int y, int lines);
// The text after a page-break test (16 lines, a new page framed in the body font), cut into pieces
// that fit: the first at the left margin, the others at twice the margin, each in tabbed output; y
// below the last piece.
int print_wrapped_line(const ReportPage& page, std::string_view text, int y);
