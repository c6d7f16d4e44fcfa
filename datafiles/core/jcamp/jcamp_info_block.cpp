// Reading one block of labelled records of a JCAMP-DX file.
#include "datafiles/core/jcamp/jcamp_info_block.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/text_utilities.h"

namespace dorax {

namespace {

// Copies at most `count` characters of `value` into `field` (of `size` bytes) behind what it holds.
void AppendText(char* field, std::size_t size, const char* value, std::size_t count) {
  const std::size_t held = std::strlen(field);
  // One byte is kept for the terminator, so a full field has room 0 and takes nothing more; a
  // 41-byte field holding 11 characters has room for 29.
  const std::size_t room = size - 1 - held;
  const std::size_t length = std::min({std::strlen(value), count, room});
  std::memcpy(field + held, value, length);
  field[held + length] = '\0';
}

void TakeText(char* field, std::size_t size, const char* value, std::size_t count) {
  field[0] = '\0';
  AppendText(field, size, value, count);
}

// Text behind the number is ignored: "12.5 SEC" gives 12.5. A value that does not begin with a
// number, apart from blanks or a plus sign, gives `fallback`.
double NumberOr(const char* value, double fallback) {
  double number = 0;
  return ReadJcampNumber(value, &number) > 0 ? number : fallback;
}

std::int32_t WholeNumber(const char* value) {
  const double number = NumberOr(value, 0);
  // Clamped before the cast, because converting a double outside the 32-bit range is undefined;
  // "3e10" gives 2147483647.
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(number, -kMax, kMax));
}

std::int16_t DataFormOf(const char* value) {
  // Normalized, "(xy..xy), peaks" reads "(XY..XY),PEAKS", so case and blanks in the file do not
  // matter to these searches.
  const std::string form = NormalizeLabelText(value, NormalizeMode::kLabel, kJcampLineSize);
  if (form.find("(X++(Y..Y))") != std::string::npos) return kJcampFormXppYY;
  if (form.find("(XY..XY)") != std::string::npos) return kJcampFormXYXY;
  if (form.find("(XYZ..XYZ)") != std::string::npos) return kJcampFormXYZ;
  return kJcampFormNone;
}

}  // namespace

// Looks the label up in a normalized copy but points `*value` into the line itself, so that texts
// keep their case and blanks. Without a '=' the value is the empty end of the line.
int TJCampInfoBlock::FindLabel(const char* line, const char** value) {
  const int found = FindJcampLabel(NormalizeLabelText(line, NormalizeMode::kLabel));
  const char* rest = std::strchr(line, '=');
  rest = rest == nullptr ? line + std::strlen(line) : rest;
  while (*rest == '=' || *rest == ' ') ++rest;
  *value = rest;
  return found;
}

std::int16_t TJCampInfoBlock::GetKind() const {
  if (error != 0 || !Seen(kLabelTitle)) return 100;
  return std::strstr(dataType, "MASSSPECTRUM") != nullptr ? 13 : 12;
}

double TJCampInfoBlock::TimeFactor(std::uint16_t unit) const {
  if (timeUnit < 0) return 1.0;
  return time_unit_divisor(static_cast<std::uint16_t>(timeUnit)) / time_unit_divisor(unit);
}

// Needs a `span` other than 0; TJCampMSFile calls it just for a span above 0.
double TJCampInfoBlock::ScanRate(double intervals, double span) const {
  const double rate = intervals / span;
  if (timeUnit < 0) return rate;
  return rate / time_unit_divisor(static_cast<std::uint16_t>(timeUnit)) * 1000;
}

void TJCampInfoBlock::FillHeaderTexts(HeaderInfo& header, char* fallbackDate) {
  header.dateText = date[0] != '\0' ? date : fallbackDate;
  header.title = title;
  header.operatorName = owner;
  header.xUnitsText = xLabel;
  header.yUnitsText = yLabel;
  header.miscText = sampleDescription;
  header.commentText = originText;
}

// Needs `streamLength` set beforehand. `position` moves past a line once the line is used, so when
// a data table or the next page ends the block it still points at that line for the next reader,
// while after END it lies behind the END line.
void TJCampInfoBlock::Read(JcampLineReader& lines, std::int64_t start) {
  blockStart = start;
  position = start;
  bool data_label_met = false;
  // Lets a block begin on its own PAGE label; without it, a page read from its PAGE line would
  // stop at once.
  bool first_line = true;
  char line[kJcampLineSize];
  while (error == 0 && position < streamLength - 1) {
    const std::int64_t after = lines.Read(position, line);
    if (after < 0) {
      error = 1;
      return;
    }
    // Cut first, so that a "##" inside a comment does not make the line a label line.
    CutJcampComment(line);
    if (std::strstr(line, "##") == nullptr) {
      // Blank lines between the data label and its table are passed over, as are unlabelled lines
      // before a data label was met.
      if (line[0] != '\0' && data_label_met) return;  // the data table begins here
      position = after;
      continue;
    }
    const char* value = nullptr;
    const int label = FindLabel(line, &value);
    if (label < 0) {
      position = after;
      first_line = false;
      continue;
    }
    // A label that starts the next page, or the assignments behind a peak table, ends this block.
    if ((label == kLabelPage && !first_line) || label == kLabelPeakAssignments) return;
    seen[static_cast<std::size_t>(label)] = 1;
    position = after;
    first_line = false;
    if (label == kLabelXYData || label == kLabelXYPoints || label == kLabelPeakTable ||
        label == kLabelDataTable) {
      dataForm = DataFormOf(value);
      data_label_met = true;
    }
    if (!TakeLabel(label, value)) return;
  }
}

bool TJCampInfoBlock::TakeLabel(int label, const char* value) {
  switch (label) {
    case kLabelTitle:
      TakeText(title, sizeof title, value, 40);
      TrimText(title);
      break;
    case kLabelSampleDescription:
      TakeText(sampleDescription, sizeof sampleDescription, value, 80);
      TrimText(sampleDescription);
      break;
    case kLabelXLabel:
      TakeText(xLabel, sizeof xLabel, value, 40);
      break;
    case kLabelYLabel:
      TakeText(yLabel, sizeof yLabel, value, 40);
      break;
    case kLabelOwner:
      TakeText(owner, sizeof owner, value, 50);
      TrimText(owner);
      break;
    // DATE restarts the field and leaves a blank for TIME to follow. A date of 20 characters, the
    // blank and a time of 20 would make 41, so the 41-byte field drops the last one. A TIME line
    // that comes before DATE is overwritten.
    case kLabelDate: {
      TakeText(date, sizeof date, value, 20);
      const std::size_t length = std::strlen(date);
      if (length > 0 && date[length - 1] == '\n') date[length - 1] = '\0';
      AppendText(date, sizeof date, " ", 1);
      break;
    }
    case kLabelTime:
      AppendText(date, sizeof date, value, 20);
      TrimText(date);
      break;
    case kLabelOrigin:
      AppendText(originText, sizeof originText, value, 80);
      TrimText(originText);
      break;
    case kLabelDataType: {
      const std::string normal =
          NormalizeLabelText(value, NormalizeMode::kLabel, kJcampDataTypeSize - 1);
      TakeText(dataType, sizeof dataType, normal.c_str(), normal.size());
      break;
    }
    case kLabelBlocks:
      blocks = WholeNumber(value);
      // An unreadable count gives 0 as well, and thus one block.
      if (blocks == 0) blocks = 1;
      break;
    case kLabelNPoints:
      pointCount = WholeNumber(value);
      break;
    case kLabelXUnits:
    case kLabelUnits:
      // The value may be the unit list of an NTUPLES file: "M/Z,  RELATIVE ABUNDANCE, SECONDS"
      // gives 1, as the unit's name is searched for anywhere in the text.
      timeUnit = ParseTimeUnit(value);
      break;
    case kLabelFirstX:
      firstX = NumberOr(value, firstX);
      break;
    case kLabelLastX:
      lastX = NumberOr(value, lastX);
      break;
    case kLabelMinX:
      // FIRSTX and LASTX win over MINX and MAXX in either order: coming first they block these,
      // coming later they overwrite them.
      if (!Seen(kLabelFirstX)) firstX = NumberOr(value, firstX);
      break;
    case kLabelMaxX:
      if (!Seen(kLabelLastX)) lastX = NumberOr(value, lastX);
      break;
    case kLabelMaxY:
      maxY = NumberOr(value, maxY);
      break;
    case kLabelMinY:
      minY = NumberOr(value, minY);
      break;
    case kLabelXFactor:
      xFactor = NumberOr(value, 1.0);
      if (xFactor == 0) xFactor = 1.0;
      break;
    case kLabelYFactor:
      yFactor = NumberOr(value, 1.0);
      if (yFactor == 0) yFactor = 1.0;
      break;
    case kLabelRic:
      ric = NumberOr(value, -DBL_MAX);
      break;
    case kLabelPage: {
      // Number mode drops the variable's letter and the equals sign: "T=12.5" gives "12.5".
      const std::string number = NormalizeLabelText(value, NormalizeMode::kNumber, kJcampLineSize);
      pageTime = NumberOr(number.c_str(), -DBL_MAX);
      break;
    }
    case kLabelEnd:
    case kLabelEndNtuples:
      endSeen = 1;
      return false;
    default:
      break;
  }
  return true;
}

}  // namespace dorax
