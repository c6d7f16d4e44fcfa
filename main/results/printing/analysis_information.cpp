// The "Analysis Information" lines of a printed report.
#include "main/results/printing/analysis_information.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

#include "main/engine/support/tagged_lines.h"
#include "platform/c_locale.h"

namespace {

constexpr std::size_t kValueCapacity = 261;  // characters of a value, with its NUL
// Longest spectra count shown, in characters; anything behind it is cut off.
constexpr std::size_t kComponentSpectraWidth = 9;

// `value` is compared as text, so a source value of "01" would not match "1".
struct Code {
  const char* value;
  const char* name;
};

// With an empty `codes` the value is printed as it was read, as for the eluent width.
struct Setting {
  const char* tag;
  const char* label;
  std::initializer_list<Code> codes;
};

// The engine writes the sensitivity under "|W" and the component width under "|S".
const Setting kSettings[] = {
    {"|dL", "Adjcnt. Peaks:", {{"0", "Two"}, {"1", "One"}, {"2", "None"}}},
    {"|RE", "Resolution:", {{"0", "High"}, {"1", "Medium"}, {"2", "Low"}}},
    {"|W",
     "Sensitivity:",
     {{"60", "Very High"}, {"30", "High"}, {"10", "Medium"}, {"3", "Low"}, {"1", "Very Low"}}},
    {"|PS", "Shape Req.:   ", {{"2", "High"}, {"1", "Medium"}, {"0", "Low"}}},
    {"|S", "Eluent Width:", {}},
};

// The position in this table is the number stored in the source, so entries must not be reordered:
// 3 stands for SE-54.
constexpr std::array<const char*, 11> kColumns = {"Nonpolar", "Polar",  "DB-1",     "SE-54",
                                                  "DB-35",    "OV-17",  "Rtx-1301", "OV-1701",
                                                  "Carbowax", "USER-1", "USER-2"};

struct Figure {
  const char* tag;
  const char* label;
  bool percent;
};

const Figure kNoiseFigures[] = {
    {" SumAb=", "Total Signal:", false}, {" K=", "Noise Constant:", false},
    {" Xnz=", "Median peak:", false},    {" pk/u=", "pk per m/z:", false},
    {" Uncrt=", "Uncert. m/z:", true},   {" %Bad=", "Doublet m/z:", true},
    {" %1=", "Spikes:", true},           {" S=", "Saturated:", false},
};

// Collects the lines and counts them; each one is ended with CR LF as it is added.
class Lines {
 public:
  void add(const char* label, const std::string& value) {
    // Labels are padded to 15 characters before the tab; a longer one is not shortened.
    text_ += platform::format_c("%-15s\t%s", label, value.c_str());
    text_ += "\r\n";
    ++count_;
  }
  int finish(std::string& out) {
    // Takes off the last CR LF, so the text ends without an empty line. Without the check, an
    // empty text would make size() - 2 wrap around.
    if (!text_.empty()) text_.resize(text_.size() - 2);
    out = text_;
    return count_;
  }

 private:
  std::string text_;
  int count_ = 0;
};

bool value_of(std::string_view source, const char* tag, std::string& out) {
  return get_tagged_field(source, out, tag, kValueCapacity);
}

std::string named(const std::string& value, std::initializer_list<Code> codes) {
  for (const Code& code : codes)
    if (value == code.value) return code.name;
  // An unknown code is shown as it stands instead of being dropped.
  return value;
}

std::string column_name(const std::string& value) {
  char* end = nullptr;
  // The whole value must be a number: "3" gives SE-54, while "3a", "-1" and "11" come back
  // unchanged.
  const long index = std::strtol(value.c_str(), &end, 10);
  // An index beyond the table is shown as it stands.
  if (end == value.c_str() || *end != '\0' || index < 0 ||
      index >= static_cast<long>(kColumns.size()))
    return value;
  return kColumns[static_cast<std::size_t>(index)];
}

}  // namespace

// Replaces `out` and returns the number of lines in it. A tag that is not found adds no line, so
// the count varies with the source.
int format_analysis_information(std::string& out, std::string_view source) {
  Lines lines;
  std::string value;
  for (const Setting& setting : kSettings)
    if (value_of(source, setting.tag, value)) lines.add(setting.label, named(value, setting.codes));

  if (value_of(source, " LoHi=", value)) {
    const std::size_t colon = value.find(':');
    // Without a colon the whole value becomes the lowest m/z and the highest is left blank;
    // "45:550" gives 45 and 550.
    lines.add("Lowest m/z:   ", value.substr(0, colon));
    lines.add("Highest m/z:  ", colon == std::string::npos ? "" : value.substr(colon + 1));
  }
  std::string spectra = "*";
  // The count ends at the blanks before the run time that the line holds after it.
  if (value_of(source, "|NC", value))
    spectra = value.substr(0, std::min(value.find_first_of(" \t"), kComponentSpectraWidth));

  if (value_of(source, " MinAb=", value)) lines.add("Threshold:", value);
  if (value_of(source, "|RN", value)) lines.add("GC Column:", column_name(value));
  // `value` is overwritten by each lookup, which is why the count was kept in `spectra`.
  if (value_of(source, "|EL", value)) lines.add("Spectra/Comp.:", value + "/" + spectra);
  for (const Figure& figure : kNoiseFigures)
    if (value_of(source, figure.tag, value))
      lines.add(figure.label, figure.percent ? value + "%" : value);
  return lines.finish(out);
}
