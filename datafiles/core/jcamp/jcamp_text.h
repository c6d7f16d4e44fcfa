// Lines, labels, time units and number texts of JCAMP-DX files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace dorax {

constexpr int kJcampLineSize = 200;      // line buffer: 199 characters and the NUL
constexpr int kJcampLabelCount = 95;     // entries of the label table
constexpr int kJcampLabelScan = 80;      // characters of a line examined for its label
constexpr int kJcampDataTypeSize = 200;  // normalised DATA TYPE text, with its NUL

// Entries of the label table the readers act on.
enum JcampLabel : int {
  kLabelTitle = 0,
  kLabelDataType = 2,
  kLabelBlocks = 3,
  kLabelEnd = 4,
  kLabelSampleDescription = 7,
  kLabelXLabel = 28,
  kLabelYLabel = 29,
  kLabelXUnits = 30,
  kLabelFirstX = 32,
  kLabelLastX = 33,
  kLabelMaxX = 34,
  kLabelMinX = 35,
  kLabelMaxY = 36,
  kLabelMinY = 37,
  kLabelXFactor = 38,
  kLabelYFactor = 39,
  kLabelNPoints = 40,
  kLabelXYData = 44,
  kLabelXYPoints = 45,
  kLabelPeakTable = 46,
  kLabelPeakAssignments = 47,
  kLabelOrigin = 49,
  kLabelOwner = 50,
  kLabelDate = 51,
  kLabelTime = 52,
  kLabelRic = 83,
  kLabelDataTable = 90,
  kLabelPage = 91,
  kLabelEndNtuples = 92,
  kLabelUnits = 94,
};

// The label table in its normalised form; the index is the entry number.
extern const char* const kJcampLabels[kJcampLabelCount];

// Reads the lines of a JCAMP-DX stream by their position. Each reader of a file begins where the
// one before it stopped: at the line that one read last (a block of labels stops at the first line
// of its table) or behind it. Such lines come without moving the stream, which would drop what it
// has read ahead, so that a file read in order is read from the disk once.
class JcampLineReader {
 public:
  // Measures the stream; the reader is then the only one to move it.
  explicit JcampLineReader(std::istream& input);

  // Reads the line at `position`: at most 199 characters up to a line feed, a carriage return
  // before it removed, into `line` (kJcampLineSize bytes). Returns the position after the line, or
  // -1 when nothing is left or the line is longer.
  std::int64_t Read(std::int64_t position, char* line);

  std::istream& input() const { return input_; }
  std::int64_t length() const { return length_; }

 private:
  std::istream& input_;
  std::int64_t length_ = 0;
  std::int64_t streamAt_ = -1;   // where the stream stands, -1 when not known
  std::int64_t lastStart_ = -1;  // the line read last, from lastStart_ to lastEnd_; -1 for none
  std::int64_t lastEnd_ = -1;
  char last_[kJcampLineSize] = {};
};

// Cuts `line` at its first "$$" (a comment).
void CutJcampComment(char* line);

enum class NormalizeMode {
  kLabel,   // separators "\/_ -\t" dropped, upper case, <> to (), "$$" ends the text
  kNumber,  // only the characters "+-0123456789Ee." kept
};

// The normalised copy of at most `limit` characters of `text`.
std::string NormalizeLabelText(std::string_view text, NormalizeMode mode,
                               std::size_t limit = kJcampLabelScan);

// The label-table entry that a normalised label line names: of the entries found anywhere in it,
// the first in table order; -1 when none is. One pass over the line.
int FindJcampLabel(std::string_view normal);

// 0 milliseconds, 1 seconds, 2 minutes from a unit text in any case; -1 when not recognised.
std::int16_t ParseTimeUnit(std::string_view text);

// Reads the number at the start of `text` (leading blanks and one "+" allowed) in the C locale.
// Returns the characters used, 0 when no number begins there.
std::size_t ReadJcampNumber(std::string_view text, double* value);

// `value` with 8 significant digits in the general format of the C locale; a fixed-point text
// always holds a decimal point with a digit after it ("150.0").
std::string FormatJcampNumber(double value);

// At most `capacity` characters of `text` upper-cased, or `fallback` when there is no text: a
// label's value as the writers store it.
std::string UpperJcampText(const char* text, std::size_t capacity, const char* fallback);

// Appends the label line "##LABEL=  value" with its CRLF.
void AppendJcampLabel(std::string& out, const char* label, const std::string& value);

}  // namespace dorax
