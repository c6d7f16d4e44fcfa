// Lines, labels, time units and number texts of JCAMP-DX files.
#include "datafiles/core/jcamp/jcamp_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "datafiles/core/stream_length.h"
#include "platform/ascii_text.h"

namespace dorax {

// An entry's place is its label number, and of several matches the lowest number wins, so moving
// an entry changes what lines mean. The texts are in the form NormalizeLabelText gives, capitals
// without blanks, dashes, slashes or underscores; others could not match. An entry without '=',
// such as "##MP", also matches labels that go on behind it.
const char* const kJcampLabels[kJcampLabelCount] = {
    "##TITLE=",
    "##JCAMPDX=",
    "##DATATYPE=",
    "##BLOCKS=",
    "##END=",
    "##SPECTROMETERDATASYSTEM=",
    "##INSTRUMENTPARAMETERS=",
    "##SAMPLEDESCRIPTION=",
    "##CASNAME=",
    "##NAMES=",
    "##MOLFORM=",
    "##CASREGISTRYNO=",
    "##WISWESSER=",
    "##BEILSTEINLAWSONNO=",
    "##MP",
    "##BP",
    "##REFRACTIVEINDEX=",
    "##DENSITY=",
    "##MW=",
    "##CONCENTRATIONS=",
    "##SAMPLINGPROCEDURE=",
    "##STATE=",
    "##PATHLENGTH=",
    "##PRESSURE=",
    "##TEMPERATURE=",
    "##DATAPROCESSING=",
    "##=",
    "$$",
    "##XLABEL=",
    "##YLABEL=",
    "##XUNITS=",
    "##YUNITS=",
    "##FIRSTX=",
    "##LASTX=",
    "##MAXX=",
    "##MINX=",
    "##MAXY=",
    "##MINY=",
    "##XFACTOR=",
    "##YFACTOR=",
    "##NPOINTS=",
    "##FIRSTY=",
    "##RESOLUTION=",
    "##DELTAX=",
    "##XYDATA=",
    "##XYPOINTS=",
    "##PEAKTABLE=",
    "##PEAKASSIGNMENTS=",
    "##CLASS",
    "##ORIGIN=",
    "##OWNER=",
    "##DATE=",
    "##TIME=",
    "##SOURCEREFERENCE=",
    "##CROSSREFERENCE=",
    "##RUNITS=",
    "##AUNITS=",
    "##FIRSTR=",
    "##LASTR=",
    "##DELTAR=",
    "##MAXA=",
    "##MINA=",
    "##RFACTOR=",
    "##AFACTOR=",
    "##FIRSTA=",
    "##ALIAS=",
    "##ZPD=",
    "##RADATA=",
    "##.NOMINALMASS=",
    "##.INLET=",
    "##.INLETTEMPERATURE=",
    "##.SOURCETEMPERATURE=",
    "##.IONIZATIONMODE=",
    "##.IONIZATIONENERGY=",
    "##.ACCELERATINGVOLTAGE=",
    "##.TOTALIONCURRENT=",
    "##.ACQUISITIONRANGE=",
    "##.SCANRATE=",
    "##.DETECTOR=",
    "##.SCANNUMBER=",
    "##.RETENTIONTIME=",
    "##.BASEPEAK=",
    "##.BASEPEAKINTENSITY=",
    "##.RIC=",
    "##NTUPLES=",
    "##VAR=",
    "##VARNAME=",
    "##VARTYPE=",
    "##VARFORM=",
    "##VARDIM=",
    "##DATATABLE",
    "##PAGE",
    "##ENDNTUPLES=",
    "##SYMBOL=",
    "##UNITS=",
};

namespace {

// The characters a label line keeps in number mode: "+-0123456789Ee.".
bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' || c == '.';
}

// The characters a label line drops in label mode: "\\/_ -\t".
bool IsLabelSeparator(char c) {
  // With these dropped and letters made capitals, "##DATA TYPE=" and "##data_type=" both become
  // "##DATATYPE=".
  return c == '\\' || c == '/' || c == '_' || c == ' ' || c == '-' || c == '\t';
}

// An entry of the label table with its number.
struct LabelEntry {
  int number;
  std::string_view text;
};

// The label table by where its entries can begin in a line: the entries that begin with "##" by
// the character after it, and the others by their first character; each list in table order.
struct LabelIndex {
  std::array<bool, 256> can_begin = {};  // the first characters of the entries
  std::array<std::vector<LabelEntry>, 256> after_hashes;
  std::array<std::vector<LabelEntry>, 256> others;

  LabelIndex() {
    for (int i = 0; i < kJcampLabelCount; ++i) {
      const std::string_view label = kJcampLabels[i];
      can_begin[static_cast<unsigned char>(label[0])] = true;
      if (label.size() > 2 && label.starts_with("##"))
        after_hashes[static_cast<unsigned char>(label[2])].push_back({i, label});
      else
        others[static_cast<unsigned char>(label[0])].push_back({i, label});
    }
  }
};

// The first entry of `entries` (in table order, below `found` when that is not -1) that `text`
// begins with, else `found`.
int FirstEntryAt(std::string_view text, const std::vector<LabelEntry>& entries, int found) {
  for (const LabelEntry& entry : entries) {
    // The entries are in rising order, so none from here on can beat `found`.
    if (found >= 0 && entry.number >= found) break;
    if (text.starts_with(entry.text)) return entry.number;
  }
  return found;
}

}  // namespace

int FindJcampLabel(std::string_view normal) {
  static const LabelIndex index;
  int found = -1;
  // Labels are looked for at each place of the line, and the lowest table number wins, not the
  // leftmost label: "##ORIGIN=##TITLE=" gives TITLE. Entry 0 cannot be beaten, so the search ends
  // there.
  for (std::size_t at = 0; at < normal.size() && found != 0; ++at) {
    const auto first = static_cast<unsigned char>(normal[at]);
    if (!index.can_begin[first]) continue;
    const std::string_view rest = normal.substr(at);
    found = FirstEntryAt(rest, index.others[first], found);
    if (rest.size() > 2 && rest[0] == '#' && rest[1] == '#')
      found = FirstEntryAt(rest, index.after_hashes[static_cast<unsigned char>(rest[2])], found);
  }
  return found;
}

JcampLineReader::JcampLineReader(std::istream& input)
    : input_(input), length_(StreamLength(input)) {}

std::int64_t JcampLineReader::Read(std::int64_t position, char* line) {
  // The line that stops a block is read again by whoever goes on from it, so a copy is kept. It is
  // taken before the caller cuts or changes its own buffer.
  if (position == lastStart_) {
    std::memcpy(line, last_, std::strlen(last_) + 1);
    return lastEnd_;  // where the stream stands
  }
  // Lines read in turn need no seek. Otherwise clear() comes first, as seekg does nothing on a
  // stream that has failed. Nothing else may move the stream between calls, since `streamAt_` is
  // taken as its position.
  if (position != streamAt_) {
    input_.clear();
    input_.seekg(position);
  }
  // Both marks are withdrawn until the line is in, so after a failure the next call seeks and no
  // stale copy is given.
  streamAt_ = -1;
  lastStart_ = -1;
  line[0] = '\0';
  // Nothing left, or a line that does not fit the buffer (getline fails the stream then).
  if (!input_.getline(line, kJcampLineSize)) {
    line[0] = '\0';
    return -1;
  }
  // gcount includes the line feed taken out, so the sum is the start of the next line: "##END="
  // with CR and LF at 100 gives 108.
  const std::int64_t after = position + input_.gcount();
  const std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  std::memcpy(last_, line, std::strlen(line) + 1);
  streamAt_ = after;
  lastStart_ = position;
  lastEnd_ = after;
  return after;
}

void CutJcampComment(char* line) {
  if (char* comment = std::strstr(line, "$$")) *comment = '\0';
}

std::string NormalizeLabelText(std::string_view text, NormalizeMode mode, std::size_t limit) {
  std::string out;
  // The limit counts characters of the input, before any are dropped.
  const std::size_t length = std::min(text.size(), limit);
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // Number mode goes through the whole text and does not stop at "$$"; TJCampInfoBlock::Read has
    // cut comments by then.
    if (mode == NormalizeMode::kNumber) {
      if (IsNumberCharacter(c)) out += c;
      continue;
    }
    if (c == '$' && i + 1 < length && text[i + 1] == '$') break;
    if (c == '\0') break;
    if (IsLabelSeparator(c)) continue;
    // "<XY..XY>" thus matches the data forms, which are compared with round brackets.
    if (c == '<') {
      out += '(';
    } else if (c == '>') {
      out += ')';
    } else if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else {
      out += c;
    }
  }
  return out;
}

std::int16_t ParseTimeUnit(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto has = [&upper](const char* word) { return upper.find(word) != std::string::npos; };
  // Milliseconds are tested first because "MSEC" contains "SEC" and "MILLISECONDS" contains
  // "SECONDS".
  if (has("MSEC") || has("MILLISECONDS")) return 0;
  if (has("SECONDS") || has("SEC")) return 1;
  if (has("MINUTES") || has("MIN")) return 2;
  return -1;
}

// from_chars takes neither leading blanks nor a plus sign, so both are passed over here, yet
// counted in the result: "  +12.5," gives 7. 0 means no number, and `*value` is then unchanged.
std::size_t ReadJcampNumber(std::string_view text, double* value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t begin = i;
  if (begin < text.size() && text[begin] == '+') ++begin;
  const char* first = text.data() + begin;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), *value);
  if (error != std::errc{}) return 0;
  return static_cast<std::size_t>(end - text.data());
}

std::string FormatJcampNumber(double value) {
  char text[40];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text - 3, value, std::chars_format::general, 8);
  if (error != std::errc{}) return "0.0";
  std::string out(text, end);
  // A whole number gets ".0": 100 gives "100.0". With 8 digits, 123456789 becomes "1.2345679e+08"
  // and is left alone, as are infinity and NaN.
  if (std::isfinite(value) && out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The capacity bounds `text` but not `fallback`, so a caller with a fixed field must pick a
// fallback that fits.
std::string UpperJcampText(const char* text, std::size_t capacity, const char* fallback) {
  return text != nullptr && text[0] != '\0'
             ? platform::upper_ascii(std::string_view(text, strnlen(text, capacity)))
             : platform::upper_ascii(fallback);
}

void AppendJcampLabel(std::string& out, const char* label, const std::string& value) {
  out += "##";
  out += label;
  out += "=  ";
  out += value;
  out += "\r\n";
}

}  // namespace dorax
