// Reading ASCII signal tables and writing signal points as text lines through the stream operations
// of the core.
#include "datafiles/core/ascii/ascii_file.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"

namespace dorax {

namespace {

// Serves a text table in both directions, with status carrying a failure from one step to the
// next. For reading, BindInputStream loads the whole table on its first call and later picks a
// row, so GetHeaderInfo and GetSignal answer from memory and give times in milliseconds. For
// writing, SetSignal only stages the caller's point, and the WriteToStream call that follows turns
// it into text or takes new settings from it.
constexpr int kHeaderChannelEntries = 10;  // channel-list entries the header's value range takes
constexpr char kLineEnd[] = "\r\n";        // the output is binary: the writer ends its lines

}  // namespace

TAsciiFile::TAsciiFile() {
  SetClassName("TAsciiFile");
}

std::int16_t TAsciiFile::GetFileType() {
  return kFormatAscii;
}

std::int16_t TAsciiFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  for (int i : {13, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 100;
  info->readable = 1;
  info->limit2 = 100;
  info->limit3 = 100;
  return kStatusOk;
}

double TAsciiFile::TimeFactor() const {
  return time_unit_divisor(request->timeUnit);
}

std::istream& TAsciiFile::BindInputStream(std::istream& input) {
  if (status != kStatusOk) return input;
  if (!parsed_) {
    // Set before the read, so a table that failed is not parsed again by this object.
    parsed_ = true;
    status = table_.Read(input);
    if (status != kStatusOk) return input;
  }
  // A header request needs no row, so its number (0 in the tests) is not checked. With 3 rows,
  // numbers 1 to 3 select rows 0 to 2.
  if (request->operation > kOperationHeader) {
    if (request->number < 1 || request->number > table_.rowCount())
      status = kStatusOutOfRange;
    else
      currentRow_ = request->number - 1;
  }
  return input;
}

HeaderInfo& TAsciiFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double factor = TimeFactor();
  const double start = table_.timeMinimum * factor;
  const double end = table_.timeMaximum * factor;
  if (request->relativeTime != 0) {
    header.startTime = 0;
    header.endTime = end - start;
  } else {
    header.startTime = start;
    header.endTime = end;
  }
  // Reversed limits: if no listed channel exists, low stays above high, which marks the range as
  // empty.
  double low = DBL_MAX;
  double high = -DBL_MAX;
  const int columns = table_.columnCount();
  for (int i = 0; request->channels != nullptr && i < kHeaderChannelEntries; ++i) {
    const int k = request->channels[i];
    if (k == 0) break;
    // Column 0 is the time, so signals run from 1 to columns - 1; another number is passed over
    // without ending the list.
    if (k < 1 || k > columns - 1) continue;
    low = std::min(low, table_.columnMinimum[k - 1]);
    high = std::max(high, table_.columnMaximum[k - 1]);
  }
  header.rangeLow = low;
  header.rangeHigh = high;
  header.absoluteStartTime = start;
  header.fileFirstScan = 1;
  header.firstScan = 1;
  const std::int32_t rows = table_.rowCount();
  // Points per second: 3 rows from 30 s to 90 s give 2 / 60000 * 1000 = 0.033. Equal times or a
  // single row would divide by zero, hence the fixed 1.0.
  header.scanRate = table_.timeMaximum > table_.timeMinimum && rows >= 2
                        ? (rows - 1) / (end - start) * 1000.0
                        : 1.0;
  header.lastScan = rows;
  header.scanCount = rows;
  header.dateText = dateText;
  header.formatId = kFormatAscii;
  MarkNoHeaderCodes(header);
  header.channelCount = static_cast<std::int16_t>(columns - 1);
  FillDisplayFromRun(header);
  header.option1 = 1;
  header.option2 = 0;
  return header;
}

SignalPoint& TAsciiFile::GetSignal(SignalPoint& point) {
  if (status != kStatusOk) return point;
  const double factor = TimeFactor();
  point.time = table_.Value(currentRow_, 0) * factor;
  if (request->relativeTime != 0) point.time -= table_.timeMinimum * factor;
  if (request->channels == nullptr) return point;
  // A missing value array is accepted only with an empty channel list, when just the time is
  // wanted.
  if (point.values == nullptr && request->channels[0] != 0) {
    status = kStatusReadFailure;
    return point;
  }
  const int columns = table_.columnCount();
  // Each entry's value goes to its own place in the caller's array; a channel the table lacks
  // leaves its place as it was.
  for (int i = 0; request->channels[i] != 0; ++i) {
    const int k = request->channels[i];
    if (k >= 1 && k <= columns - 1) point.values[i] = table_.Value(currentRow_, k);
  }
  return point;
}

HeaderInfo& TAsciiFile::SetHeaderInfo(HeaderInfo& header) {
  return header;
}

SignalPoint& TAsciiFile::SetSignal(SignalPoint& point) {
  // Only the pointer is kept, so the point and its values must live until WriteToStream has run.
  staged_ = &point;
  return point;
}

std::ostream& TAsciiFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // Cleared before anything can fail: each staged point is used once, and a further call without
  // SetSignal fails.
  staged_ = nullptr;
  if (point == nullptr || output.fail()) {
    status = kStatusWriteFailure;
    return output;
  }
  if (point->time == -DBL_MAX) {
    if (point->values == nullptr) {
      status = kStatusWriteFailure;
      return output;
    }
    std::memcpy(static_cast<void*>(&settings_), point->values, sizeof settings_);
    status = kStatusOk;
    return output;
  }
  std::string line;
  char number[kNumberTextCapacity];
  if (point->values != nullptr) {
    if (settings_.timeUnit != kAsciiNoTimeUnit) {
      const double divisor = time_unit_divisor(static_cast<std::uint16_t>(settings_.timeUnit));
      line +=
          FormatNumber(point->time / divisor, number, settings_.timeDecimals, settings_.timeMode);
      line += settings_.separator;
    }
    // The count is tested first, so no value behind the last permitted one is read looking for the
    // DBL_MAX end mark.
    for (int i = 0; i < settings_.valuesPerPoint && point->values[i] != DBL_MAX; ++i) {
      if (i > 0) line += settings_.separator;
      line += FormatNumber(point->values[i], number, settings_.valueDecimals, settings_.valueMode);
    }
    lineCount_ += static_cast<int>(line.size());
    // The count runs on across points. At width 9, an 8-character point leaves the line open and
    // its separator makes 9; the next point reaches 17 and ends it. Width 0 ends every line at
    // once.
    if (lineCount_ < settings_.lineWidth) {
      line += settings_.separator;
      ++lineCount_;
    } else {
      line += kLineEnd;
      lineCount_ = 0;
    }
  } else {
    line = kLineEnd;
    lineCount_ = 0;
  }
  output.write(line.data(), static_cast<std::streamsize>(line.size()));
  status = output ? kStatusOk : kStatusWriteFailure;
  return output;
}

}  // namespace dorax
