// The Settings and S/N page texts of a result: its first lines read and worded.
#include "main/results/reading/analysis_conditions.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/frame/results_window_title.h"
#include "main/shell/services/window_utilities.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

// Turns the opening lines of a result file into display texts. The reader splits off one line at a
// time and hands it, by its marker, to the state, header, noise or last-line reader, which pulls
// tagged fields out and fills the shared AnalysisConditions. Missing fields mostly just leave
// their line or text out. The header reader also changes the caller's context, so a call does more
// than read.
const std::array<const char*, 8> kThresholdWords = {"Off", "Low", "Medium", "High",
                                                    "0",   "1",   "2",      "3"};
const std::array<const char*, 14> kInstrumentScanWords = {"None",
                                                          "Quad - High to Low",
                                                          "Quad - Low to High",
                                                          "Sector - High to Low",
                                                          "Sector - Low to High",
                                                          "SIM - High to Low",
                                                          "SIM -  Low to High",
                                                          "0",
                                                          "-1",
                                                          "1",
                                                          "-2",
                                                          "2",
                                                          "-3",
                                                          "3"};
const std::array<const char*, 6> kAdjacentPeakWords = {"Two", "One", "None", "0", "1", "2"};
const std::array<const char*, 6> kResolutionWords = {"High", "Medium", "Low", "0", "1", "2"};
// Words fill the first half and codes the second, in matching order: "30" at index 6 stands for
// index 1, "High". Adding a word means adding its code at the same place in the other half.
const std::array<const char*, 10> kSensitivityWords = {
    "Very High", "High", "Medium", "Low", "Very Low", "60", "30", "10", "3", "1"};
// The codes fall here while those of kResolutionWords rise: "2" is "High" for shape but "Low" for
// resolution.
const std::array<const char*, 6> kShapeWords = {"High", "Medium", "Low", "2", "1", "0"};

namespace {

// Upper bound on the lines looked at, blank ones included, for a file where the count line does
// not turn up earlier.
constexpr int kLinesRead = 10;
// Cuts the window even before its comma: "12.345,5" is read as "12.34" and shown as 12.340.
constexpr std::size_t kWindowCharacters = 5;  // characters of the retention-time window read
constexpr std::string_view kCountLine = "Identified Compounds";
constexpr std::string_view kDataFileEnd = ".D/DATA.MS";

template <std::size_t N>
std::string worded(const std::string& code, const std::array<const char*, N>& table) {
  // N counts words and codes together, so the lookup gets the size of the whole table.
  return translate_label(code, table.data(), static_cast<int>(N));
}

// The field's value when the line holds the tag.
bool read(std::string_view line, std::string_view tag, std::string& value) {
  return get_tagged_field(line, value, tag, kShownValueCapacity) != 0;
}

// Looks at the first character alone: "1" and "10" give "on", an empty value gives "off".
std::string on_off(const std::string& value) {
  return value.starts_with("1") ? "on" : "off";
}

// Splits at commas and keeps positions: "5,,3" gives 5, 0, 3. The loop also runs with `at` equal
// to the size, so an empty list yields a single 0 and a trailing comma adds one.
std::vector<int> integers(std::string_view list) {
  std::vector<int> values;
  for (std::size_t at = 0; at <= list.size();) {
    std::size_t comma = list.find(',', at);
    if (comma == std::string_view::npos) comma = list.size();
    values.push_back(std::atoi(std::string(list.substr(at, comma - at)).c_str()));
    at = comma + 1;
  }
  return values;
}

// A list shorter than expected reads as 0 in its missing places, so the texts below can ask for
// fixed positions.
int nth(const std::vector<int>& values, std::size_t n) {
  return n < values.size() ? values[n] : 0;
}

// Appends "label<padded>\t  value" and `end` when the line holds the tag; the value worded by
// the table when one is given.
template <std::size_t N = 0>
void setting_line(std::string& out, std::string_view line, const char* tag, const char* label,
                  const char* end, const std::array<const char*, N>* table = nullptr) {
  std::string value;
  if (!read(line, tag, value)) return;
  // Without a table N is 0 and this branch is not compiled, so the null default pointer is not
  // dereferenced.
  if constexpr (N > 0) value = worded(value, *table);
  out += platform::format_c("%-24s\t  %s%s", label, value.c_str(), end);
}

// An empty label marks a free row, so labels passed in must not be empty. Rows fill in the order
// of the calls, and once all are taken a further library is dropped silently.
void add_library(AnalysisConditions& shown, const char* label, const std::string& path) {
  for (LibraryRow& row : shown.libraries) {
    if (!row.label.empty()) continue;
    row = {label, path};
    return;
  }
}

std::string state_conditions(std::string_view line) {
  std::string value;
  // An absent or empty field becomes -1, which falls outside the 0 to 10 range tested next and so
  // leaves the RI units line out.
  const int ri_number = read(line, "|RN", value) && !value.empty() ? std::atoi(value.c_str()) : -1;
  const bool ri_units = ri_number >= 0 && ri_number <= 10;
  std::string out = "-----  Identification  ---------\r\n";
  setting_line(out, line, "|F", "Minimum match factor:", "\r\n");
  if (read(line, "|mI", value))
    out +=
        platform::format_c("%-24s\t\t  %s\r\n", "Multiple identification:", on_off(value).c_str());
  if (read(line, "|sS", value))
    out += platform::format_c("%-24s\t  %s\r\n", "Show standards:", on_off(value).c_str());
  // The presence of the field switches the index on. "5,2,20,10,3" shows 5 + 2% *RI, maximum 20,
  // no RI in library 10 and penalty per window 3.
  if (read(line, "|RI", value)) {
    out += platform::format_c("%-24s\t  %s\r\n", "Use retention index:", "on");
    if (ri_units) out += "Window in RI units\r\n";
    const std::vector<int> v = integers(value);
    out += platform::format_c(
        "         %d     +     %d%%  *RI\r\n   match factor penalty\r\n         Maximum:       "
        "\t  %d\r\n         No RI in library:\t  %d\r\n   Penalty per window:\t  %d",
        nth(v, 0), nth(v, 1), nth(v, 2), nth(v, 3), nth(v, 4));
  } else {
    // Like the "on" text, this ends without a line break; whatever follows supplies its own.
    out += platform::format_c("%-24s\t  %s", "Use retention index:", "off");
  }
  // Unlike the retention index, an absent retention time gets no "off" line.
  if (read(line, "|RT", value)) {
    out += platform::format_c("\r\n%-24s\t  %s\r\n", "Use retention time:", "on");
    const std::size_t comma = value.find(',');
    // With no comma, std::min picks the character limit, since npos is the largest value.
    const double window =
        platform::atof_c(value.substr(0, std::min(comma, kWindowCharacters)).c_str());
    // The numbers after the window come in another order than for "|RI": "0.500,5,20,10" gives
    // window 0.500, penalty per window 5, maximum 20 and no RT in library 10. Without a comma all
    // three show as 0.
    const std::vector<int> v =
        comma == std::string::npos ? std::vector<int>{} : integers(value.substr(comma + 1));
    out += platform::format_c(
        "  Window:\t  %0.3f\r\n   match factor penalty\r\n         Maximum:       \t  %d\r\n"
        "         No RT in library:\t  %d\r\n   Penalty per window:\t  %d",
        window, nth(v, 1), nth(v, 2), nth(v, 0));
  }
  out += "\r\n\r\n-----  Instrument  -------------\r\n";
  setting_line(out, line, "|L", "Low m/z:", "\r\n");
  setting_line(out, line, "|M", "High m/z:", "\r\n");
  setting_line(out, line, "|tH", "Threshold:", "\r\n", &kThresholdWords);
  // Ends without a break because the next heading starts with its own; when this field is missing,
  // the break after the threshold leaves one more blank line.
  setting_line(out, line, "|D", "Instrument Scan:", "", &kInstrumentScanWords);
  out += "\r\n\r\n-----  Deconvolution  ----------\r\n";
  setting_line(out, line, "|dL", "Adjcnt. peaks:", "\r\n", &kAdjacentPeakWords);
  setting_line(out, line, "|RE", "Resolution:", "\r\n", &kResolutionWords);
  // The engine writes the sensitivity under "|W" and the component width under "|S".
  setting_line(out, line, "|W", "Sensitivity:", "\r\n", &kSensitivityWords);
  setting_line(out, line, "|PS", "Shape req.   :", "\r\n", &kShapeWords);
  setting_line(out, line, "|S", "Component width:", "\r\n");
  return out;
}

void read_state_line(AnalysisConditions& shown, std::string_view line) {
  std::string value;
  if (read(line, "|TY", value) && !value.empty()) {
    const int type = std::atoi(value.c_str());
    // The range is checked before the name is looked up; a type outside it leaves the text empty.
    // Calibration and performance check show their bare name, the others follow "Analyze: ".
    if (type >= 0 && type < kAnalysisTypeCount)
      shown.analysis_type = type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck
                                ? std::string(analysis_type_name(type))
                                : platform::format_c("Analyze: %s", analysis_type_name(type));
  }
  if (read(line, "|FL", value)) add_library(shown, "Target lib:", value);
  // Assigned rather than appended, so a second state line would replace these settings, while its
  // library would take another row.
  shown.conditions = state_conditions(line);
}

// The data file shown without the ".D" folder's fixed file name.
std::string data_file_shown(const std::string& path) {
  // The ".D" goes along with the file name: "runs/A.D/DATA.MS" becomes "runs/A". The ending is
  // tested on the converted path but cut from the original, which relies on the conversion keeping
  // the length.
  if (platform::iends_with(platform::to_native_separators(path), kDataFileEnd))
    return path.substr(0, path.size() - kDataFileEnd.size());
  return path;
}

void read_header_line(AnalysisConditions& shown, std::string_view line, AnalysisContext& context) {
  std::string value;
  read(line, "|HD", value);
  // Both strings are two characters long, so the text keeps its size and the search resumes right
  // behind the break: "a::b" becomes two lines.
  for (std::size_t at = value.find("::"); at != std::string::npos; at = value.find("::", at + 2))
    value.replace(at, 2, "\r\n");
  shown.header = value;
  if (read(line, "|FI", value) && !value.empty()) {
    // The path goes into the context before the title is made, because the title call is given
    // that context. An empty field leaves both alone.
    set_context_path(context.data_path, value.c_str());
    shown.host_title = set_results_window_title(kResultsTitleMode, context);
    shown.data_group = data_file_shown(value);
    shown.data_file = "Data: " + shown.data_group;
  }
  if (read(line, "|CA", value)) add_library(shown, "RI Calib. Data:", value);
  if (read(line, "|IN", value)) add_library(shown, "Int. std. lib:", value);
}

// Appends nothing when the key is missing, so the noise text has no empty rows. The unit follows
// the value directly, as in "12%".
void noise_line(std::string& out, std::string_view line, const char* key, const char* label,
                const char* unit, const char* end) {
  std::string value;
  if (read(line, key, value))
    out += platform::format_c("%-15s\t%s%s%s", label, value.c_str(), unit, end);
}

void read_noise_line(AnalysisConditions& shown, std::string_view line) {
  std::string& out = shown.noise;
  // The leading blank is part of each key on this line, unlike the "|" keys of the others.
  noise_line(out, line, " K=", "Noise constant:", "", "\r\n");
  noise_line(out, line, " Xnz=", "Median Signal:", "", "\r\n");
  noise_line(out, line, " pk/u=", "pk per m/z:", "", "\r\n");
  noise_line(out, line, " Uncrt=", "Uncert. m/z:", "%", "\r\n");
  noise_line(out, line, " %Bad=", "Doublet m/z:", "%", "\r\n");
  noise_line(out, line, " %1=", "Spikes:", "%", "\r\n");
  noise_line(out, line, " S=", "Saturated:", "", "\r\n");
  noise_line(out, line, " Nulls=", "Null scans:", "", "");
  read(line, " MinAb=", shown.threshold);
  std::string range;
  if (read(line, " LoHi=", range)) {
    const std::size_t colon = range.find(':');
    // "35:550" splits into 35 and 550. Without a colon the whole value becomes the lowest and the
    // highest stays empty.
    shown.lowest_mz = range.substr(0, colon);
    shown.highest_mz = colon == std::string::npos ? std::string() : range.substr(colon + 1);
  }
  read(line, " SumAb=", shown.total_signal);
}

// The counts of the "LAST:" line: the engine writes the run's time behind the last one, so a
// count is its value's first word.
void read_last_line(AnalysisConditions& shown, std::string_view line) {
  const auto count = [&](const char* tag, std::string& out) {
    if (!read(line, tag, out)) return false;
    // When no blank is found, std::min turns npos into the size and nothing is erased; erasing at
    // npos itself would throw.
    out.erase(std::min(out.find_first_of(" \t"), out.size()));
    return true;
  };
  count("|EL", shown.spectra);
  // A missing component count shows as "*", while a missing spectra count gets no substitute.
  if (!count("|NC", shown.components)) shown.components = "*";
}

}  // namespace

AnalysisConditions show_analysis_conditions(const std::string& result_path, bool with_statistics,
                                            AnalysisContext& context,
                                            const std::string& sample_name,
                                            const std::string& method) {
  AnalysisConditions shown;
  // A missing file and a failed read give different results, and both return before the context is
  // touched.
  if (!platform::regular_file_exists(result_path)) {
    shown.result = kResultNotReadable;
    return shown;
  }
  std::string bytes;
  if (!platform::read_whole_file(result_path, bytes)) {
    shown.result = kResultNotOpened;
    return shown;
  }
  // The views point into `bytes`, which must stay alive and unchanged while lines are read.
  std::string_view text = bytes;
  for (int i = 0; i < kLinesRead && !text.empty(); ++i) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // Drops the line but keeps its break, so that the next step can take "\r\n" as one break and a
    // lone "\r" or "\n" as another. Without the pair test, each "\r\n" would add an empty line and
    // use up the line limit twice as fast.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    if (text.starts_with("\r\n"))
      text.remove_prefix(2);
    else if (!text.empty())
      text.remove_prefix(1);
    // The first two markers must open the line, while "LAST:" may stand anywhere in it. Noise and
    // last lines match only with statistics; otherwise they fall through to the count test, which
    // ends the reading.
    if (line.starts_with("STATE:"))
      read_state_line(shown, line);
    else if (line.starts_with("|HD"))
      read_header_line(shown, line, context);
    else if (line.starts_with("NOISE:") && with_statistics)
      read_noise_line(shown, line);
    else if (line.find("LAST:") != std::string_view::npos && with_statistics)
      read_last_line(shown, line);
    else if (line.find(kCountLine) != std::string_view::npos)
      break;
  }
  // The sample name decides for both texts: without it a given method is not shown, and with it an
  // empty method still gives "Method: ".
  if (!sample_name.empty()) {
    shown.sample = "Sample: " + sample_name;
    shown.method = "Method: " + method;
  }
  return shown;
}
