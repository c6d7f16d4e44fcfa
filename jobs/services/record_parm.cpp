// Opening a run's instrument-method text and reading its retention-index context in one pass.
#include "jobs/services/record_parm.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "jobs/services/phase_class.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace brenix {
namespace {

// Collects a run's chromatograph settings as short text fields by walking its method text once,
// from top to bottom. SetDataPath derives the text's path and opens it, then ReadMethod calls the
// reading steps in the order in which they expect the sections. The steps share one forward-only
// position in the text, so a search that finds nothing uses up the rest and the steps after it
// find no lines. A step that meets a shifted layout clears described_, which stops the reading and
// makes GetRIText return nothing.
constexpr std::string_view kDataFileSuffix = ".D/DATA.MS";  // a run's data file in its folder
constexpr std::string_view kMethodFileName = "acqmeth.txt";
constexpr std::string_view kNotSpecified = "Not Specified";
constexpr std::string_view kUnknownOwner = "Unknown";
constexpr std::string_view kMethodFolderMark = "\\METHOD";  // searched in the upper-case line
constexpr std::size_t kInletLabelSize = 8;                  // "MM Inlet" and "SS Inlet"
constexpr std::size_t kColumnInformationSize = 18;          // "Column Information"
// "Description" has 11 characters; the twelfth is the separator after it.
constexpr std::size_t kDescriptionLabelSize = 12;           // "Description" and one more

bool contains(std::string_view line, std::string_view text) {
  return line.find(text) != std::string_view::npos;
}

// The check keeps a line shorter than its label from throwing, as substr does for a start beyond
// the end.
std::string_view from(std::string_view text, std::size_t start) {
  return start < text.size() ? text.substr(start) : std::string_view();
}

// The method text of the run whose data path is given, before its names are looked up.
std::optional<std::string> method_path_of(const std::string& data_path) {
  // The cut drops the 10-character suffix but keeps its ".D": "X/12AB.D/DATA.MS" has 16
  // characters, 16 - 10 + 2 = 8 leaves "X/12AB.D", and the result is "X/12AB.D/acqmeth.txt".
  if (platform::iends_with(data_path, kDataFileSuffix))
    return data_path.substr(0, data_path.size() - kDataFileSuffix.size() + 2) + "/" +
           std::string(kMethodFileName);
  const std::size_t file_dot = platform::extension_dot(data_path);
  if (file_dot == std::string::npos) return std::nullopt;
  const std::string folder = platform::parent_folder(data_path.substr(0, file_dot));
  const std::size_t folder_dot = platform::extension_dot(folder);
  if (folder_dot == std::string::npos) return std::nullopt;
  return folder.substr(0, folder_dot) + ".D/" + std::string(kMethodFileName);
}

}  // namespace

RecordParm::RecordParm(std::string_view data_path) : phase_class_file_(kPhaseClassFileName) {
  SetDataPath(data_path);
}

void RecordParm::SetDataPath(std::string_view data_path) {
  data_path_ = std::string(data_path.substr(0, kDataPathSize));
  sample_number_.clear();
  const std::optional<std::string> method_path =
      method_path_of(platform::to_native_separators(data_path_));
  if (!method_path) return;
  // Taken from the derived path, before the file is looked up, so the sample number is set even
  // when no method text is found. "X/12AB.D/acqmeth.txt" gives the folder name "12AB.D" and the
  // number "12".
  const std::string folder = platform::parent_folder(*method_path);
  const std::string_view folder_name =
      std::string_view(folder).substr(platform::file_name_start(folder));
  for (char c : folder_name) {
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // names can hold.
    if (!std::isdigit(static_cast<unsigned char>(c)) || sample_number_.size() == kSampleNumberSize)
      break;
    sample_number_.push_back(c);
  }
  if (const std::optional<std::string> found = platform::find_path_nocase(*method_path))
    method_.Open(*found);
}

// Takes effect when classify_phase opens the table, so it has to be called before ReadMethod.
void RecordParm::SetPhaseClassFile(std::string_view path) {
  phase_class_file_ = std::string(path.substr(0, kDataPathSize));
}

void RecordParm::SetCompound(std::string_view compound, double retention_time) {
  compound_ = std::string(compound.substr(0, kLongFieldSize));
  retention_time_ = retention_time;
}

// Every line tried is used up, including the accepted one. A matcher may also store the value it
// finds, as the lambdas in ReadMethod do.
template <typename Match>
bool RecordParm::find_line(std::string& line, Match matches) {
  while (ReadLine(line))
    if (matches(std::string_view(line))) return true;
  return false;
}

// The count starts below the current line: after a heading, a count of 3 leaves the third line
// under it in `line`.
bool RecordParm::skip_lines(int count, std::string& line) {
  for (int i = 0; i < count; ++i)
    if (!ReadLine(line)) return false;
  return true;
}

// Called after a label was missed at its fixed line, to tell a shifted section from one without
// the label. The lines it reads are gone for later steps.
bool RecordParm::section_holds(std::string_view label) {
  std::string line;
  while (ReadLine(line) && !line.empty())
    if (contains(line, label)) return true;
  return false;
}

void RecordParm::ReadMethod() {
  if (!method_.is_open()) return;
  std::string line;
  read_title_and_owner();
  read_run_date();
  find_line(line, [this](std::string_view l) {
    return take_after_label_colon(l, "Sample Inlet", kLongFieldSize, sample_inlet_);
  });
  // "Rear" is stored as "Back" because read_inlet looks for a line beginning with this name and
  // the transfer line test below compares with "Back".
  if (find_line(line,
                [this](std::string_view l) {
                  return take_after_label_colon(l, "Injection Location", kLongFieldSize,
                                                injection_location_);
                }) &&
      platform::iequals(injection_location_, "Rear"))
    injection_location_ = "Back";
  read_oven();
  if (!described_) return;
  read_inlet();
  find_line(line, [this](std::string_view l) {
    return take_after(l, "Split Ratio ", kShortFieldSize, split_ratio_);
  });
  read_columns();
  if (!described_) return;
  // With a rear inlet the transfer line's own section gives the auxiliary temperature.
  if (platform::iequals(injection_location_, "Back") &&
      find_line(line, [](std::string_view l) { return begins_with(l, "MSD Transfer"); }))
    read_auxiliary_temperature();
  read_source_and_tune();
}

void RecordParm::read_title_and_owner() {
  std::string line;
  if (!find_line(line, [](std::string_view l) { return contains(l, "PARAMETERS:"); })) return;
  take_after(line, ":", kLongFieldSize, title_);
  if (!skip_lines(3, line)) return;
  // The upper-case copy serves the search alone; the owner is cut from the original line and keeps
  // its case.
  const std::size_t mark = platform::upper_ascii(line).find(kMethodFolderMark);
  if (mark == std::string::npos) return;
  // The owner is the folder just above the method folder. In "C:\GC\LAB2\METHODS\A.M" the mark is
  // at 10 and the separator before it at 5, which gives "LAB2". A mark at 0 is handled apart
  // because mark - 1 would wrap and search the whole line.
  const std::size_t separator = mark == 0 ? std::string::npos : line.rfind('\\', mark - 1);
  owner_ = separator == std::string::npos
               ? std::string(kUnknownOwner)
               : clean_value(std::string_view(line).substr(separator + 1, mark - separator - 1),
                             kLongFieldSize);
}

// Takes the very next line, so it must run directly after read_title_and_owner, which stops one
// line above.
void RecordParm::read_run_date() {
  std::string line;
  if (!ReadLine(line)) return;
  run_date_text_ = clean_value(line, kLongFieldSize);
  run_date_ = parse_run_date(run_date_text_);
}

void RecordParm::read_oven() {
  std::string line;
  if (!find_line(line, [](std::string_view l) { return platform::istarts_with(l, "Oven"); }))
    return;
  if (!skip_lines(3, line)) return;
  if (!take_after(line, "(Initial)", kShortFieldSize, oven_initial_)) {
    // A label further down means a shifted layout and ends the reading; a section without it just
    // leaves the oven fields unread.
    described_ = !section_holds("(Initial)");
    return;
  }
  ReadLine(line);
  take_after(line, "Hold Time", kShortFieldSize, oven_initial_hold_);
  ReadLine(line);
  take_after(line, "Post Run", kShortFieldSize, oven_post_run_);
  ReadLine(line);
  // Each ramp takes three lines: "#" with the rate, the final value, the hold time. The first line
  // without "#" ends the program and is used up.
  while (ReadLine(line) && !line.empty() && line.front() == '#') {
    OvenRamp ramp;
    take_after(line, "Rate", kRateSize, ramp.rate);
    ReadLine(line);
    take_after(line, "Value", kShortFieldSize, ramp.final_value);
    ReadLine(line);
    take_after(line, "Hold Time", kShortFieldSize, ramp.hold_time);
    // Ramp sets beyond the table are read past, so that the next search starts after them.
    if (ramp_count_ < kMaxOvenRamps) ramps_[ramp_count_++] = std::move(ramp);
  }
}

void RecordParm::read_inlet() {
  std::string line;
  // Relies on injection_location_ having been read and normalised before.
  if (!find_line(line, [this](std::string_view l) {
        const std::size_t inlet = l.find(" Inlet ");
        return begins_with(l, injection_location_) && inlet != std::string_view::npos && inlet > 0;
      }))
    return;
  const std::size_t mm = line.find("MM Inlet");
  const std::size_t ss = line.find("SS Inlet");
  if (mm != std::string::npos || ss != std::string::npos) {
    // With both labels in the line the later one counts. The gas starts after the label and one
    // separator: in "Back SS Inlet He" the label is at 5, so the text from 5 + 8 + 1 = 14 is "He".
    const std::size_t label =
        mm == std::string::npos ? ss : (ss == std::string::npos ? mm : std::max(mm, ss));
    inlet_gas_ = clean_value(from(line, label + kInletLabelSize + 1), kShortFieldSize);
  }
  if (!skip_lines(2, line)) return;
  // The temperature is on the heater line itself after " On ", or else on the following line after
  // "(Initial) ".
  if (begins_with(line, "Heater ")) {
    take_after(line, " On ", kShortFieldSize, inlet_temperature_);
  } else {
    ReadLine(line);
    take_after(line, "(Initial) ", kShortFieldSize, inlet_temperature_);
  }
}

// Expects the section's heading as the line last read; the "Thermal" and "MSD Transfer" sections
// share this layout.
void RecordParm::read_auxiliary_temperature() {
  std::string line;
  if (skip_lines(3, line)) take_after(line, "(Initial) ", kShortFieldSize, auxiliary_temperature_);
}

void RecordParm::read_columns() {
  std::string line;
  if (!ReadLine(line)) return;
  // The column part of the text is searched: its phase is unknown until a column classifies it.
  phase_class_ = phase_class_name(kNoPhaseClass);
  // The test comes after the body because the first line is already read. The first column section
  // ends the search, so further columns are not read.
  do {
    if (begins_with(line, "Thermal")) {
      read_auxiliary_temperature();
    } else if (begins_with(line, "Column")) {
      read_column();
      return;
    }
  } while (ReadLine(line));
}

void RecordParm::read_column() {
  std::string line;
  // As in read_oven, a flow label found later in the section marks the layout as shifted, while a
  // missing one lets the reading go on.
  if (skip_lines(4, line) && !take_after(line, "(Initial) ", kRateSize, column_flow_) &&
      section_holds("(Initial) ")) {
    described_ = false;
    return;
  }
  find_line(line, [](std::string_view l) {
    return !l.empty() && !contains(l, "Hold Time") && !contains(l, "Post Run");
  });
  // This view points into `line`, so the name is copied out of it before the next ReadLine.
  const std::string_view column_line =
      contains(line, "Column Information") ? from(line, kColumnInformationSize) : line;
  column_name_ = clean_value(column_line, kLongFieldSize);
  // Without a name no description line is read; the next line is taken for the dimensions.
  if (column_name_.empty()) {
    column_name_ = kNotSpecified;
    column_description_ = kNotSpecified;
  } else {
    ReadLine(line);
    const std::string_view description =
        begins_with(line, "Description") ? from(line, kDescriptionLabelSize) : line;
    column_description_ = clean_value(description, kDescriptionSize);
  }
  classify_phase();
  ReadLine(line);
  if (contains(line, "Temperature Range")) ReadLine(line);
  column_dimensions_ = clean_value(line, kLongFieldSize);
  if (find_line(line, [](std::string_view l) { return contains(l, "In"); }))
    take_after(line, "In ", kColumnInletSize, column_inlet_);
}

// When the table cannot be opened, the class stays the unknown one set by read_columns.
void RecordParm::classify_phase() {
  if (column_description_.empty()) return;
  Phase2Class table;
  if (table.Open(phase_class_file_) == 1)
    phase_class_ = phase_class_name(table.Lookup(column_description_));
}

void RecordParm::read_source_and_tune() {
  std::string line;
  if (!find_line(line, [](std::string_view l) { return begins_with(l, "[MSZones]"); }) ||
      !find_line(line, [](std::string_view l) { return begins_with(l, "MS Source"); }))
    return;
  take_after(line, ":", kSourceTemperatureSize, source_temperature_);
  if (find_line(line, [](std::string_view l) { return contains(l, "TUNE PARAMETERS for SN:"); }))
    take_after(line, ":", kSerialNumberSize, serial_number_);
}

}  // namespace brenix
