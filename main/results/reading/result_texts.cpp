// Result text readers: field tables, list entries, CAS numbers and the results dialog's texts.
#include "main/results/reading/result_texts.h"

#include <cstdlib>
#include <fstream>

#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

// A row's position is its number in the stored field orders, and kDerivedAreaRow names the "|BB"
// row by position. A row inserted in the middle would shift the meaning of the orders that users
// have stored, and the constant with them.
const std::array<ResultField, kComponentFieldCount> kComponentFields = {{
    {"|RI", "RI"},
    {"|WD", "Width"},
    {"|PC", "Purity"},
    {"|MP", "Model"},
    {"|MN", "Min. Abund."},
    {"|RA", "Amount"},
    {"|SC", "Scan"},
    {"|TA", "Peak Tailing"},
    {"|SN", "S/N (total)"},
    {"|AM", "Base Peak"},
    {"|RB", "Max. Amount"},
    {"|XN", "Area"},
    {"|IS", "Intgr.Signal"},
    {"|BB", "Max. Area"},
    {"|EW", "Extra Width"},
    {"|MO", "Models"},
    {"|FG", "Frac. Good"},
}};

// Here too the position is the stored number: rows 6, 8 and 9 are picked out by kCorrectionsRow,
// kSignalToNoiseRow and kAreaPercentRow. "|FM" and "|Fm" differ in letter case alone, so the tags
// must keep theirs.
const std::array<ResultField, kMatchFieldCount> kMatchFields = {{
    {"|ET", "Expec. RT"},
    {"|RD", "RI-RI(lib)"},
    {"|FN", "Net"},
    {"|FM", "Weighted"},
    {"|Fm", "Simple"},
    {"|FR", "Reverse"},
    {"|Corr", "Corrections"},
    {"|SM", "(m/z)"},
    {"|SV", "S/N (m/z)"},
    {"|SF", "Area % (m/z)"},
    {"|AC", "Conc."},
    {"|XD", "RT-RT(lib)"},
}};

// "flagged peaks" has to stay the last row, because split_corrections_block takes the line with
// that label for the end of the block.
const std::array<ResultField, kCorrectionCount> kCorrectionFields = {{
    {"|RP", "RETENTION"},
    {"|WF", "uncertain pks"},
    {"|RC", "reverse logic"},
    {"|FP", "few peaks"},
    {"|PU", "purity"},
    {"|TF", "high threshold"},
    {"|CS", "scaling"},
    {"|AP", "adjacent peaks"},
    {"|FC", "flagged peaks"},
}};

namespace {

constexpr const char* kCompoundSeparator = "************************";  // 24 asterisks
constexpr std::string_view kEntryNumberPrefix = "NAME: Library Entry #";

std::string field(std::string_view line, std::string_view tag,
                  std::size_t capacity = kShownValueCapacity) {
  // Starts out empty, and the callers take an empty result as a field with nothing to show.
  std::string value;
  get_tagged_field(line, value, tag, capacity);
  return value;
}

std::string_view without_one_line_feed(std::string_view text) {
  // A value that ends the line would otherwise carry the line feed into the shown text.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

void append_line(std::string& out, std::string_view label, std::string_view value) {
  out += label;
  out += " = ";
  out += value;
  out += "\r\n";
}

void cut_last_line_end(std::string& out) {
  // The line writers close their lines with CR LF, so the last one leaves a line end too many. A
  // text of nothing but CR LF is left alone.
  if (out.size() > 2 && out.ends_with("\r\n")) out.resize(out.size() - 2);
}

// A line of the file without its line end (LF or CR LF); false at the end.
bool next_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // getline removes the LF only, so lines with CR LF ends still have their CR here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void append_corrections(std::string& out, std::string_view hit_text) {
  // The block is built in full and dropped at the end if the hit has no correction. A hit with a
  // single one therefore shows nine lines, eight of them "n/a".
  std::string block = "Corrections:\r\n";
  bool any = false;
  for (const ResultField& correction : kCorrectionFields) {
    std::string value;
    const bool present = get_tagged_field(hit_text, value, correction.tag, kShownValueCapacity);
    any = any || present;
    block +=
        platform::format_c("   %s = %s\r\n", correction.label, present ? value.c_str() : "n/a");
  }
  out += any ? block : std::string("Corrections:     n/a\r\n");
}

}  // namespace

int read_field_order(const char* ini_file, const char* key, int rows, int* order) {
  std::string default_order;
  // For 3 rows this gives "0 1 2", the table order.
  for (int row = 0; row < rows; ++row) default_order += platform::format_c(row ? " %d" : "%d", row);
  int count =
      read_int_list_setting(ini_file, kMainSection, key, order, rows, default_order.c_str());
  // The callers index their tables with these numbers without a further check, so one bad index
  // replaces the whole list. A shorter list is kept and hides the fields it leaves out; a number
  // that is repeated shows its field twice.
  for (int i = 0; i < count; ++i) {
    if (order[i] < 0 || order[i] >= rows) {
      for (int row = 0; row < rows; ++row) order[row] = row;
      return rows;
    }
  }
  return count;
}

int format_result_fields(std::string& out, std::string_view component_text, const char* ini_file,
                         const char* order_key) {
  int order[kComponentFieldCount];
  const int count = read_field_order(ini_file, order_key, kComponentFieldCount, order);
  out.clear();
  for (int i = 0; i < count; ++i) {
    const ResultField& row = kComponentFields[order[i]];
    std::string value;
    // The row's own tag is not looked up. "|SA" of 250 and "|RB" of 40 give 250 * 40 / 100 = 100,
    // and if either is missing the row gets no line. The fixed width pads short numbers with
    // blanks, hence the trim.
    if (order[i] == kDerivedAreaRow) {
      std::string area;
      std::string max_amount;
      if (get_tagged_field(component_text, area, "|SA", kShownValueCapacity) &&
          get_tagged_field(component_text, max_amount, "|RB", kShownValueCapacity)) {
        value = platform::format_c(
            "%12.0f", platform::atof_c(area.c_str()) * platform::atof_c(max_amount.c_str()) / 100);
        trim_line(value);
      }
    } else {
      value = field(component_text, row.tag);
    }
    if (!value.empty()) append_line(out, row.label, value);
  }
  cut_last_line_end(out);
  return kComponentTextSuccess;
}

void format_match_fields(std::string& out, std::string_view hit_text, const char* ini_file,
                         const char* order_key) {
  int order[kMatchFieldCount];
  const int count = read_field_order(ini_file, order_key, kMatchFieldCount, order);
  hit_text = without_one_line_feed(hit_text);
  out.clear();
  for (int i = 0; i < count; ++i) {
    const int index = order[i];
    const ResultField& row = kMatchFields[index];
    // These two rows depend on "|SM": without it they are left out, and with it they are shown
    // even when their own value is empty.
    if (index == kSignalToNoiseRow || index == kAreaPercentRow) {
      std::string value = field(hit_text, row.tag);
      std::string mz;
      if (get_tagged_field(hit_text, mz, "|SM", kShownValueCapacity))
        out += platform::format_c(
            index == kSignalToNoiseRow ? "S/N (m/z %s) = %s\r\n" : "Area %%(m/z %s) = %s\r\n",
            mz.c_str(), value.c_str());
    } else if (index == kCorrectionsRow) {
      append_corrections(out, hit_text);
    } else {
      std::string value = field(hit_text, row.tag);
      if (!value.empty()) append_line(out, row.label, value);
    }
  }
  cut_last_line_end(out);
}

int format_rt_list_entry(std::string& out, std::string_view component_text,
                         AnalysisContext& context) {
  component_text = without_one_line_feed(component_text);
  const bool target_run = context.analysis_type == kAnalysisRiCalibration ||
                          context.analysis_type == kAnalysisPerformanceCheck;
  // Scan -1 marks a target that was not found. In other analysis types such a compound shows its
  // "|RT" like the rest. The counter only goes up here, so a caller that fills the list anew has
  // to reset it.
  if (field(component_text, "|SC") == "-1" && target_run) {
    out = "Not Found\t";
    ++context.targets_not_found;
  } else {
    out = field(component_text, "|RT");
  }
  std::string hits;
  // Both endings are six characters wide for counts up to 999, " -   3" or six blanks, so entries
  // keep their width with or without a hit count.
  if (get_tagged_field(component_text, hits, "|Nh", kShownValueCapacity) &&
      std::atoi(hits.c_str()) >= 2) {
    out += platform::format_c(" - %3d", std::atoi(hits.c_str()));
  } else {
    out += platform::format_c("   %-3s", "");
  }
  return static_cast<int>(out.size());
}

int format_hit_list_entry(std::string& out, std::string_view text, int style) {
  text = without_one_line_feed(text);
  const std::string id = field(text, "|CA", kSingleValueCapacity);
  const std::string name = field(text, "|NA");
  switch (style) {
    case kHitTabName:
      out = "\t" + name;
      break;
    case kHitNameId:
      out = name + " (ID#:" + id + ")";
      break;
    case kHitTabNameId:
      out = "\t" + name + " (ID#:" + id + ")";
      break;
    // kHitName and unknown styles give the bare name.
    default:
      out = name;
  }
  return static_cast<int>(out.size());
}

int read_library_entry_number(std::istream& file) {
  std::string line;
  // Lines in between are skipped and the stream is left behind the match, so repeated calls walk
  // from entry to entry.
  while (next_line(file, line)) {
    if (platform::istarts_with(line, kEntryNumberPrefix))
      return std::atoi(line.c_str() + kEntryNumberPrefix.size());
  }
  return -1;
}

int split_corrections_block(std::string& match_text, std::string& out) {
  const std::size_t start = match_text.find("Corrections:");
  if (start == std::string::npos) return -1;
  // The one-line form "Corrections:     n/a" has no such label behind it, so it gives -1 and stays
  // in the match text.
  std::size_t last = match_text.find("flagged peaks", start);
  if (last == std::string::npos) return -1;
  const std::size_t line_feed = match_text.find('\n', last);
  // The line feed goes with the block, so the text behind it closes up. When the block ends the
  // text, its last line end may have been cut already, and then it reaches to the end.
  const std::size_t end = line_feed == std::string::npos ? match_text.size() : line_feed + 1;
  out.assign(match_text, start, end - start);
  match_text.erase(start, end - start);
  return static_cast<int>(out.size());
}

int library_short_name(std::string& path) {
  trim_line(path);
  if (path.empty()) return 0;
  // `name` and `base` are views into this copy, so it must live until `path` is assigned.
  // "/lib/ALKANES2020.MSL" becomes "ALKANES2".
  const std::string native = platform::to_native_separators(path);
  const std::string_view name = std::string_view(native).substr(platform::file_name_start(native));
  const std::string_view base = platform::strip_extension(name);
  if (platform::iequals(base, "VORNMS32") &&
      platform::iequals(platform::path_extension(name), "DLL"))
    path = "VORN MS ";
  else
    path = std::string(base.substr(0, 8));
  return static_cast<int>(path.size());
}

void format_cas_number(std::string& text) {
  // Blanks and line ends go first at both ends, so a text that is rejected further down still
  // comes back trimmed. One of nothing but blanks becomes empty.
  std::size_t end = text.find_last_not_of(" \r\n");
  if (end == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(end + 1);
  text.erase(0, text.find_first_not_of(" \r\n"));
  if (text.size() < 4 || text.front() < '0' || text.front() > '9' ||
      text.find_first_not_of("0123456789-") != std::string::npos)
    return;
  if (text.size() > 15) text.resize(15);
  // Dashes already present are dropped and set anew, so a number in dashed form keeps its value.
  // The first character is known to be a digit here, so `digits` is not empty.
  const std::string digits = strip_dashes(text);
  const char check = digits.back();
  // The last digit is the check digit, the two before it the middle group, the rest the first
  // group: "7732185" splits into "7732", "18" and '5' and gives "7732-18-5". With fewer than three
  // digits the start is held at 0, so the subtraction cannot wrap around, and the middle group is
  // padded to two characters.
  const std::size_t middle_start = digits.size() >= 3 ? digits.size() - 3 : 0;
  const std::string middle = digits.substr(middle_start, digits.size() - 1 - middle_start);
  const std::string first = digits.substr(0, middle_start);
  text = first.empty() ? platform::format_c("%2s-%c", middle.c_str(), check)
                       : platform::format_c("%s-%2s-%c", first.c_str(), middle.c_str(), check);
}

ComponentTexts show_component_texts(const std::string& result_path, int n, int m,
                                    AnalysisContext& context) {
  ComponentTexts texts;
  if (!platform::regular_file_exists(result_path)) {
    texts.result = kResultNotReadable;
    return texts;
  }
  std::ifstream in;
  platform::open_regular_file(result_path, in);
  if (!in) {
    texts.result = kResultNotOpened;
    return texts;
  }
  std::string line;
  // The target library is named on the first line. The two lines behind it are passed over before
  // the search for compounds begins.
  if (next_line(in, line)) {
    std::string library = field(line, "|FL", kSingleValueCapacity);
    library_short_name(library);
    context.hit_library_name = library;
  }
  next_line(in, line);
  next_line(in, line);
  const char* ini_file = context.ini_file;
  for (int found = 0;;) {
    bool separator = false;
    while (!separator && next_line(in, line)) separator = line.starts_with(kCompoundSeparator);
    if (!separator) {
      // The file ended before compound n: the result is n + 1 as in the found case, but both texts
      // are empty.
      texts.result = n + 1;
      return texts;
    }
    std::string compound;
    // The three lines behind the separator are joined into one text, so the lookups below need not
    // know which line holds a field.
    for (int i = 0; i < 3 && next_line(in, line); ++i) compound += line;
    // Skipped before the count goes up. With a compound, a target not found and another compound
    // in the file, n = 1 is the last of them.
    if (compound.find("|SC-1") != std::string::npos) continue;
    if (found++ < n) continue;
    context.hit_compound_name = field(compound, "|NA");
    std::string factor;
    // The net factor is preferred; the reverse factor stands in when the text has none.
    if (!get_tagged_field(compound, factor, "|FN", kSingleValueCapacity))
      get_tagged_field(compound, factor, "|FR", kSingleValueCapacity);
    context.hit_match_factor = factor;
    format_result_fields(texts.component, compound, ini_file, "ELUENTORDER");
    // Hit 0 is described by the compound's own lines. Further hits follow them.
    if (m == 0) {
      format_match_fields(texts.match, compound, ini_file, "MATCHORDER");
    } else {
      for (int hits = 0;
           next_line(in, line) && line.find("EXTRACTED SPECTRUM") == std::string::npos;) {
        // Each line with "|CA" starts a hit, and its match fields are on the line below. For m = 2
        // the first such line is passed, the second makes the count 2, and the next line is read.
        // The search ends at the extracted spectrum, so it cannot run into the next compound; the
        // match text then stays empty and the factor of hit 0 stands.
        if (line.find("|CA") == std::string::npos || ++hits < m) continue;
        if (next_line(in, line)) {
          format_match_fields(texts.match, line, ini_file, "MATCHORDER");
          if (!get_tagged_field(line, factor, "|FN", kSingleValueCapacity))
            get_tagged_field(line, factor, "|FR", kSingleValueCapacity);
          context.hit_match_factor = factor;
        }
        break;
      }
    }
    texts.result = n + 1;
    return texts;
  }
}
