// The body of the printed text report.
#include "main/results/printing/report_body.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "jobs/services/performance_report.h"
#include "jobs/services/result_names.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/printing/analysis_information.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/report_match_lines.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/startup/program_values.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Prints a result file as the body of the text report, moving a y position down the page and
// handing it from step to step. print_report_body reads the head of the file, prints the general
// lines, then the compounds and QA/QC lines or, from a certain security level on, the owner's
// match list, and closes with the page count. The steps share one forward-only stream, so they
// must run in the order of the file's sections. They also share the print job's state: its margin,
// bottom relief and cancel flag.
constexpr int kHeaderLines = 10;             // lines before the count line at most
constexpr int kDetailBreakLines = 14;        // page-break lines of the detail columns
constexpr int kInformationBreakLines = 10;   // page-break lines of the Analysis Information
constexpr int kClosingLines = 18;            // lines the closing count needs on its page
constexpr int kQaqcRelief = 8;               // bottom relief from the QA/QC heading on
constexpr int kMatchListLevel = 5;           // from this security level the owner's match list
constexpr std::size_t kValueCapacity = 261;  // characters of a tagged value, with its NUL
constexpr const char* kSeparator = "************************";  // 24 asterisks
constexpr std::size_t kPerformanceLineLimit = 1039;

int left_margin() {
  return print_job_state().left_margin;
}

bool setting_on(const char* key) {
  int value = 0;
  return read_int_setting(engine_context().ini_file, kMainSection, key, &value, 0) != 0;
}

// The next line without its line end; false at the end of the file.
bool next_line(std::istream& file, std::string& line) {
  // getline removes only the line feed, so the carriage return of a CR LF file is taken off below.
  if (!std::getline(file, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}

// The matching line is consumed, and the stream stands just after it. Without a match the file is
// read to its end, and nothing further can be found in it.
bool skip_to_line_beginning(std::istream& file, std::string_view start, std::string& line) {
  while (next_line(file, line))
    if (line.starts_with(start)) return true;
  return false;
}

// Puts the program-wide analysis type back however the body ends.
class AnalysisTypeRestorer {
 public:
  AnalysisTypeRestorer() : saved_(engine_context().analysis_type) {}
  ~AnalysisTypeRestorer() { engine_context().analysis_type = saved_; }
  AnalysisTypeRestorer(const AnalysisTypeRestorer&) = delete;
  AnalysisTypeRestorer& operator=(const AnalysisTypeRestorer&) = delete;

 private:
  int saved_;
};

// What the first lines of a result give the body.
struct ResultHead {
  int compounds = 0;
  bool has_type = false;
  int type = 0;
  std::string library;  // "|FL" of an outside-search result
  bool outside_search = false;
  std::string information;  // the STATE, NOISE and LAST lines, CR LF between
};

bool read_result_head(std::istream& file, bool with_information, ResultHead& head) {
  std::string line;
  std::string value;
  // The count line must be among the first ten lines, itself included; otherwise the head counts
  // as incomplete. Fields found before that stay set.
  for (int n = 0; n < kHeaderLines; ++n) {
    if (!next_line(file, line)) return false;
    // The analysis type is taken from the first line only.
    if (n == 0 && get_tagged_field(line, value, "|TY", kValueCapacity)) {
      head.has_type = true;
      head.type = std::atoi(value.c_str());
    }
    // The first library field wins; later ones are ignored.
    if (!head.outside_search && get_tagged_field(line, value, "|FL", kValueCapacity)) {
      head.outside_search = true;
      head.library = value;
    }
    if (with_information) {
      // STATE starts the text afresh, while NOISE and LAST are appended to it, so lines that came
      // before a STATE line are dropped.
      if (line.starts_with("STATE:")) {
        head.information = line;
      } else if (line.starts_with("NOISE:") || line.starts_with("LAST:")) {
        if (!head.information.empty()) head.information += "\r\n";
        head.information += line;
      }
    }
    if (line.find("Identified Compounds") != std::string::npos) {
      // atoi reads the number the line begins with: "12 Identified Compounds" gives 12, and a line
      // without a leading number gives 0.
      head.compounds = std::atoi(line.c_str());
      return true;
    }
  }
  return false;
}

// The compound's line of the list: its retention time, the hit count moved into its column (or
// blanked for best hits only), its name and ID.
std::string compound_line(std::string_view record, bool best_only) {
  std::string line;
  format_rt_list_entry(line, record, engine_context());
  // The last dash marks the hit count. With an entry ending in "-3", the dash becomes a blank, ten
  // more blanks follow and then the 3. An entry without a dash stays unchanged.
  if (const std::size_t dash = line.rfind('-'); dash != std::string::npos) {
    if (best_only) {
      std::fill(line.begin() + static_cast<std::ptrdiff_t>(dash), line.end(), ' ');
    } else {
      // Read before the resize below cuts the digits off.
      const int count = std::atoi(line.c_str() + dash + 1);
      line.resize(dash);
      line += ' ';  // the "-" blanked, then ten blanks before the count
      line += platform::format_c("          %d", count);
    }
  }
  std::string name;
  format_hit_list_entry(name, record, kHitTabNameId);
  return line + name;
}

int print_compounds(const ReportPage& page, std::istream& file, int compounds, int y) {
  PrintCanvas& canvas = *page.canvas;
  const bool best_only = setting_on("PRINTBEST");
  if (compounds > 0) {
    const PrintFont previous = canvas.select_font(PrintFont::kUnderlined);
    y = print_wrapped_line(
        page, best_only ? "RT(min)  \tChemical Name" : "RT(min)     Hits\tChemical Name", y);
    canvas.select_font(previous);
  }
  std::string line;
  // Ends early on Cancel, or when the file has fewer separator lines than the head announced.
  for (int k = 0; k < compounds && !print_job_state().cancelled; ++k) {
    if (!skip_to_line_beginning(file, kSeparator, line)) break;
    std::string record;
    // The three lines after the separator form one record, joined without line ends; both the
    // compound line and the detail columns are made from it.
    for (int n = 0; n < 3 && next_line(file, line); ++n) record += line;
    y = print_wrapped_line(page, compound_line(record, best_only), y);
    y = print_detail_columns(page, record, y);
    // Reads on from the line after the record, so it has to follow the record's three lines. For
    // best hits only it reads nothing, and the search for the next separator passes over the hit
    // lines.
    y = print_hit_lines(page, file, y);
    y += page.line_height;
  }
  return y;
}

int print_qaqc(const ReportPage& page, std::istream& file, int y) {
  std::string line;
  // The search goes on from where the compounds stopped. Without the heading, the position and the
  // relief stay as they were.
  if (!skip_to_line_beginning(file, "QA/QC:", line)) return y;
  // Set before the heading is printed so that it counts for the heading too, and left in place for
  // the page estimate at the end of the body.
  print_job_state().bottom_relief = kQaqcRelief;
  y = print_wrapped_line(page, "QA/QC:", y);
  const PrintFont previous = page.canvas->select_font(PrintFont::kCourier8);
  while (next_line(file, line) && !line.empty()) y = print_wrapped_line(page, line, y);
  page.canvas->select_font(previous);
  return y;
}

int print_owner_match_lines(const ReportPage& page, int y) {
  // The cast gives null both for a missing owner and for one that does not supply match lines;
  // nothing is printed then.
  const auto* owner = dynamic_cast<const ReportMatchLines*>(page.owner);
  if (owner == nullptr) return y;
  for (const std::string& line : owner->report_match_lines())
    y = print_wrapped_line(page, line, y) + page.line_height;
  return y;
}

}  // namespace

// Answers the y position after the closing line or, before anything is drawn, one of the error
// codes: file missing, not opened, or its head incomplete.
int print_report_body(const std::string& results_path, const ReportPage& page, int y) {
  const int style = read_report_style();
  const bool with_information = setting_on("PRINTSN");
  if (!platform::regular_file_exists(results_path)) return kResultNotReadable;
  std::ifstream file;
  if (!platform::open_regular_file(results_path, file)) return kResultNotOpened;
  ResultHead head;
  const bool complete = read_result_head(file, with_information, head);
  AnalysisContext& context = engine_context();
  // Must be made before the type is overwritten below; it then restores the old type on the early
  // return as well.
  const AnalysisTypeRestorer restorer;
  if (head.has_type) context.analysis_type = head.type;
  if (!complete) return kReportReadError;
  const bool calibration = is_calibration_type(context.analysis_type);
  PrintCanvas& canvas = *page.canvas;
  const int L = page.line_height;

  char data_name[kSettingTextCapacity] = {};
  BuildFileName(context.data_path, data_name);
  draw_tabbed_text(canvas, left_margin(), y, platform::format_c("Data: %s", data_name));
  y += L;
  // The extra line height leaves a gap after the information block.
  if (!head.information.empty()) y = print_analysis_information(page, head.information, y) + L;
  if (style == kLaboratoryReport && head.outside_search) {
    canvas.draw_text(left_margin(), y, platform::format_c("Library: %s", head.library.c_str()));
    y += L;
  }
  const ShellState& shell = shell_state();
  for (const auto& [label, value] :
       {std::pair{"Sample: %s", &shell.sample_name}, std::pair{"Method: %s", &shell.sample_type}}) {
    // An empty name takes no line, so the next text moves up.
    if (value->empty()) continue;
    canvas.draw_text(left_margin(), y, platform::format_c(label, value->c_str()));
    y += L;
  }
  const int n = head.compounds;
  const std::string count_line =
      n < 1 ? (calibration ? "No Calibration Compounds Found!" : "NO NEGOTIATED CHEMICALS FOUND!")
            : platform::format_c(calibration ? "Number of Calibration Compounds: %d"
                                             : "Number of Identifications: %d",
                                 n);
  canvas.draw_text(left_margin(), y, count_line);
  // Leaves two blank lines under the count.
  y += 3 * L;

  // Below level 5 the details come from the result file; from level 5 on only the owner's lines
  // are printed, and only if the head counted a compound.
  if (shell.security_level < kMatchListLevel) {
    y = print_compounds(page, file, n, y);
    y = print_qaqc(page, file, y);
    if (calibration) y = print_performance_log(page, y);
  } else if (n > 0) {
    y = print_owner_match_lines(page, y);
  }

  int pages = *page.page_counter;
  // The closing line states the page total before it is printed itself, so the total must already
  // include a page it would spill onto. With a relief of 8 it needs 18 - 8 = 10 lines: at a line
  // height of 50 on a page 3000 high, any y above 2500 adds a page.
  if (y + (kClosingLines - print_job_state().bottom_relief) * L > page.page_height) ++pages;
  y = print_wrapped_line(page,
                         platform::format_c(pages == 1 ? "\tThis report consists of  %d page"
                                                       : "\tThis report consists of  %d pages",
                                            pages),
                         y + 2 * L);
  return y;
}

// Draws CR LF separated lines and answers the y below the last one. It does not break pages, so
// callers make room beforehand. An empty text still takes one line.
int draw_text_lines(PrintCanvas& canvas, std::string_view text, int x, int y, int line_height) {
  for (;;) {
    const std::size_t end = text.find("\r\n");
    draw_tabbed_text(canvas, x, y, text.substr(0, end));
    // Lines are set at two thirds of the normal height, in whole pixels: 50 gives 33.
    y += 2 * line_height / 3;
    if (end == std::string_view::npos) return y;
    text.remove_prefix(end + 2);
  }
}

int print_detail_columns(const ReportPage& page, std::string_view record, int y) {
  if (!setting_on("PRINTBLA")) return y;
  PrintCanvas& canvas = *page.canvas;
  const PrintFont previous = canvas.select_font(PrintFont::kCourier8);
  const char* ini_file = engine_context().ini_file;
  std::string component, match, corrections;
  format_result_fields(component, record, ini_file, "ELUENTPRINT");
  format_match_fields(match, record, ini_file, "MATCHPRINT");
  split_corrections_block(match, corrections);
  // One check covers all the columns, since they start at the same y and draw_text_lines cannot
  // break the page between them.
  y = break_page_if_needed(page, y, kDetailBreakLines);
  // The columns start half a margin further in and lie a quarter of the text width apart: a margin
  // of 600 and a width of 3600 put them at 900, 1800 and 2700.
  const int x = 3 * left_margin() / 2;
  const int column = page.text_width / 4;
  const int L = page.line_height;
  int end = draw_text_lines(canvas, component, x, y, L);
  end = std::max(end, draw_text_lines(canvas, match, x + column, y, L));
  if (!corrections.empty())
    end = std::max(end, draw_text_lines(canvas, corrections, x + 2 * column, y, L));
  canvas.select_font(previous);
  // The lowest end of the columns, so the next text clears the longest one.
  return end;
}

int print_hit_lines(const ReportPage& page, std::istream& file, int y) {
  if (setting_on("PRINTBEST")) return y;
  std::string line;
  // The "EXTRACTED SPECTRUM" line ends the compound's hits and is consumed; the end of the file
  // ends them too.
  while (next_line(file, line) && line.find("EXTRACTED SPECTRUM") == std::string::npos) {
    if (line.find("|CA") == std::string::npos) continue;
    std::string entry;
    format_hit_list_entry(entry, line, kHitTabNameId);
    y = print_wrapped_line(page, "\t" + entry, y);
    std::string details;
    // The line after a hit holds its details. It is read even when the detail columns are switched
    // off, so it is not examined as a hit itself.
    if (next_line(file, details)) y = print_detail_columns(page, details, y);
  }
  return y;
}

int print_analysis_information(const ReportPage& page, std::string_view information, int y) {
  PrintCanvas& canvas = *page.canvas;
  canvas.draw_text(left_margin(), y, "Analysis Information");
  const PrintFont previous = canvas.select_font(PrintFont::kCourier8);
  const int broken = break_page_if_needed(page, y, kInformationBreakLines);
  // A changed y means that a new page was begun, and the columns start right there; otherwise they
  // start one line below the heading.
  y = broken != y ? broken : y + page.line_height;
  std::string text;
  const int lines = format_analysis_information(text, information);
  // The first half of the lines on the left, the rest beside them.
  std::string left, right;
  int n = 0;
  // The test on n lets the loop run once even for an empty text.
  for (std::string_view rest = text; !rest.empty() || n == 0; ++n) {
    const std::size_t end = rest.find("\r\n");
    // An odd line goes to the left: of 5 lines, (5 + 1) / 2 = 3 stand on the left and 2 on the
    // right.
    std::string& column = n < (lines + 1) / 2 ? left : right;
    if (!column.empty()) column += "\r\n";
    column += rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
  }
  const int L = page.line_height;
  int end = draw_text_lines(canvas, left, 3 * left_margin() / 2, y, L);
  if (!right.empty())
    end = std::max(end, draw_text_lines(canvas, right, left_margin() + page.text_width / 2, y, L));
  canvas.select_font(previous);
  return end;
}

int print_performance_log(const ReportPage& page, int y) {
  const std::string log = get_program_folder() + "/perform.txt";
  char report[kSettingTextCapacity] = {};
  // Fills `report` with the path of the file to print; a result of zero or less leaves the section
  // out.
  if (BuildPerformanceDataBase(log.c_str(), report) <= 0) return y;
  std::ifstream file;
  if (!platform::open_regular_file(report, file)) return y;
  PrintJobState& job = print_job_state();
  // The heading is printed with no relief, and the rows after it with the QA/QC relief again,
  // which the body's page estimate then uses.
  job.bottom_relief = 0;
  y = print_wrapped_line(page, "QA/QC Performance:", y + page.line_height);
  job.bottom_relief = kQaqcRelief;
  const PrintFont previous = page.canvas->select_font(PrintFont::kCourier10);
  y = print_wrapped_line(page, "    RT     RI   Height Width Tailing Match       Date", y);
  bool printed = false;
  std::string line;
  while (next_line(file, line)) {
    if (line.size() > kPerformanceLineLimit) line.resize(kPerformanceLineLimit);
    // Everything from the last "@" on is left out. This comes before the trimming, because blanks
    // in front of the "@" only then stand at the end.
    if (const std::size_t at = line.rfind('@'); at != std::string::npos) line.resize(at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    y = print_wrapped_line(page, line, y);
    printed = true;
  }
  // Also reached when the file had lines but each was empty after the cuts.
  if (!printed) y = print_wrapped_line(page, "\t\tNo Compounds Were Selected For Logging", y);
  page.canvas->select_font(previous);
  return y;
}
