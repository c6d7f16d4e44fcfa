// The body of the printed text report: the data file, the analysis information, the sample, the
// identified compounds with their details and hits, the QA/QC findings, the performance log of
// calibration runs and the closing page count, read from the result (.FIN) file.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "main/results/printing/report_layout.h"

constexpr int kReportReadError = -58;  // end of file before the count line

// Prints the body from y; y after the last line, or kResultNotReadable, kResultNotOpened or
// kReportReadError. The program-wide analysis type is the result's own ("|TY") while it runs.
int print_report_body(const std::string& results_path, const ReportPage& page, int y);

// The component, match and corrections texts of a record in three columns (PRINTBLA set); y
// below the tallest.
int print_detail_columns(const ReportPage& page, std::string_view record, int y);
// The hit lines of a compound up to its "EXTRACTED SPECTRUM" line, each with its details
// (PRINTBEST clear); the new y.
int print_hit_lines(const ReportPage& page, std::istream& file, int y);
// "Analysis Information" and its lines in two columns; the new y.
int print_analysis_information(const ReportPage& page, std::string_view information, int y);
// The CR LF separated lines of `text` in tabbed output from (x, y), two thirds of a line apart;
// y below the last.
int draw_text_lines(PrintCanvas& canvas, std::string_view text, int x, int y, int line_height);
// "QA/QC Performance:" and the sorted performance report of the program folder's log; the new y.
int print_performance_log(const ReportPage& page, int y);
