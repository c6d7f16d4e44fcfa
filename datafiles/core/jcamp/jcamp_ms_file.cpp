// Reading and writing JCAMP-DX NTUPLES mass-spectra files through the stream operations of the
// core.
#include "datafiles/core/jcamp/jcamp_ms_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/jcamp/jcamp_text.h"
#include "datafiles/core/mass_window.h"
#include "datafiles/core/number_text.h"
#include "datafiles/core/signal_point.h"

namespace dorax {

namespace {

// Fixed, so that WriteEnd can put the times in without changing the header's length.
constexpr std::size_t kPlaceholderLength = 33;   // a FIRST or LAST line up to its line end
constexpr std::size_t kPlaceholderStart = 14;    // where the time may begin in "##FIRST=  ,  ,"
constexpr int kPointsOnFirstLine = 6;            // points on a table's first line
constexpr int kPointsPerLine = 5;                // points on each further line
constexpr std::uint32_t kMaxScanPoints = 65535;  // a ScanRecord's point count is 16-bit

// A placeholder line: `head` padded with blanks to kPlaceholderLength characters.
std::string Placeholder(const char* head) {
  std::string line(head);
  line.resize(kPlaceholderLength, ' ');
  return line + "\r\n";
}

// Writes `text` right-aligned into the placeholder line that begins with `head`.
void Patch(std::string& header, const char* head, const std::string& text) {
  // Right-aligned: "12.5" takes characters 29 to 32 of the 33, counted from 0. Text longer than
  // the 19 characters of room is cut, so neither the line end nor the separators before the value
  // are overwritten.
  const std::size_t at = header.find(head);
  if (at == std::string::npos) return;
  const std::size_t room = kPlaceholderLength - kPlaceholderStart;
  const std::string value = text.size() > room ? text.substr(0, room) : text;
  header.replace(at + kPlaceholderLength - value.size(), value.size(), value);
}

enum class SkipResult { kLabelLine, kStreamEnd, kFailed };

// Skips the data lines from `start` up to the next label line, whose start goes into `next`.
SkipResult SkipDataLines(JcampLineReader& lines, std::int64_t start, std::int64_t length,
                         std::int64_t* next) {
  char line[kJcampLineSize];
  std::int64_t position = start;
  while (position < length - 1) {
    const std::int64_t after = lines.Read(position, line);
    if (after < 0) return SkipResult::kFailed;
    CutJcampComment(line);
    if (std::strstr(line, "##") != nullptr) {
      *next = position;
      return SkipResult::kLabelLine;
    }
    position = after;
  }
  *next = position;
  return SkipResult::kStreamEnd;
}

}  // namespace

TJCampMSFile::TJCampMSFile() {
  SetClassName("TJCampMSFile");
}

std::int16_t TJCampMSFile::GetFileType() {
  return info_ == nullptr ? kNotADataFile : info_->GetKind();
}

std::int16_t TJCampMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[6] = {40, 0, 60, 40, 0, 80};
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  for (int i : {12, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TJCampMSFile::BindInputStream(std::istream& input) {
  // The reader remembers its last line and where its stream stands, so it is kept while the same
  // stream is bound and replaced for another.
  if (lines_ == nullptr || &lines_->input() != &input)
    lines_ = std::make_unique<JcampLineReader>(input);
  if (!parsed_) {
    parsed_ = true;
    if (const std::int16_t read = ReadJcampHeader(*lines_, kFormatJcampMs, info_, data_);
        read != kStatusOk) {
      status = read;
      return input;
    }
    index_ = std::make_unique<TJCampMSIndex>();
    status = BuildPageIndex(*lines_);
  }
  if (status != kStatusOk || request->operation == kOperationHeader) return input;
  const std::uint16_t operation = request->operation;
  if (operation != kOperationSignal && operation != kOperationRecord &&
      operation != kOperationSelectedIons) {
    status = kStatusNotImplemented;
    return input;
  }
  if (request->number < 1 || request->number > index_->Count()) {
    status = kStatusOutOfRange;
    return input;
  }
  const std::int32_t page = request->number - 1;
  if (operation == kOperationSignal) {
    current_ = page;
    return input;
  }
  if (!pageRead_ || current_ != page) {
    current_ = page;
    pageRead_ = false;
    if (ReadPage(index_->entries[static_cast<std::size_t>(page)]) != kStatusOk) {
      status = kStatusReadFailure;
      return input;
    }
    pageRead_ = true;
  }
  return input;
}

// A page's labels and table, read again from where the index found the page.
std::int16_t TJCampMSFile::ReadPage(const JcampPageEntry& entry) {
  // The page's own labels, not those of the header block, go to the data block, together with the
  // position at which the table begins. `streamLength` has to be copied: with its default of 0,
  // Read would take no line.
  TJCampInfoBlock page;
  page.streamLength = info_->streamLength;
  page.Read(*lines_, entry.offset);
  if (page.error != 0) return kStatusReadFailure;
  return data_->Read(*lines_, page.position, page);
}

std::int16_t TJCampMSFile::BuildPageIndex(JcampLineReader& lines) {
  const std::int64_t length = info_->streamLength;
  // Starts where the header block stopped; each turn then reads one page's labels, gets its total
  // and moves to the label line behind its table.
  std::int64_t position = info_->position;
  while (position < length - 1) {
    TJCampInfoBlock page;
    page.streamLength = length;
    page.Read(lines, position);
    if (page.error != 0) return kStatusReadFailure;
    // END NTUPLES, END or the end of the file closes the index with the pages found so far, which
    // may be none.
    if (page.endSeen != 0 || page.position >= length - 1) return kStatusOk;
    if (!page.Seen(kLabelNPoints)) return kStatusReadFailure;
    // A page with NPOINTS 0 may lack a table; WritePage writes empty scans that way.
    if (page.pointCount != 0 && page.dataForm == kJcampFormNone) return kStatusReadFailure;
    // From the third page on, a page must have a time other than 0 and later than that of the page
    // before it; a page without a time holds -DBL_MAX and fails too.
    if (index_->Count() >= 2 &&
        (page.pageTime == 0 || page.pageTime <= index_->entries.back().time))
      return kStatusReadFailure;
    double total = 0;
    std::int64_t next = page.position;
    bool at_end = false;  // the page's table runs to the end of the file
    // With a RIC label the total is known, and the table's lines are skipped without converting
    // them, which keeps indexing cheap. Such a table is read here just when it runs to the end of
    // the file, because its point count is then needed below: with NPOINTS 10 and 7 points read,
    // the page is left out.
    if (page.ric != -DBL_MAX) {
      const SkipResult skipped = SkipDataLines(lines, page.position, length, &next);
      if (skipped == SkipResult::kFailed) return kStatusReadFailure;
      total = page.ric;
      at_end = skipped == SkipResult::kStreamEnd;
      if (at_end && data_->Read(lines, page.position, page) != kStatusOk) return kStatusReadFailure;
    } else {
      if (data_->Read(lines, page.position, page) != kStatusOk) return kStatusReadFailure;
      total = data_->sumY;
      next = data_->position;
      at_end = data_->endedAtStreamEnd;
    }
    // A last page cut off by the end of the file is left out rather than given as a whole scan.
    if (at_end && static_cast<std::int64_t>(data_->count) < page.pointCount) return kStatusOk;
    if (index_->AddEntry(page.blockStart, page.pageTime, total) != kStatusOk) return index_->error;
    position = next;
  }
  return kStatusOk;
}

// Relative times count from the first page, so the index must not be empty. With pages at 10 and
// 12.5 and equal units, the second page gives 2.5.
double TJCampMSFile::RequestTime(const JcampPageEntry& entry) const {
  const double first = request->relativeTime != 0 ? index_->entries.front().time : 0.0;
  return (entry.time - first) * info_->TimeFactor(request->timeUnit);
}

HeaderInfo& TJCampMSFile::GetHeaderInfo(HeaderInfo& header) {
  if (status != kStatusOk) return header;
  header = HeaderInfo{};
  const double f = info_->TimeFactor(request->timeUnit);
  const TJCampMSIndex& index = *index_;
  const std::int32_t pages = index.Count();
  header.scanRate = -DBL_MAX;
  header.rangeLow = -DBL_MAX;
  header.rangeHigh = -DBL_MAX;
  header.absoluteStartTime = -DBL_MAX;
  if (pages >= 2) {
    // Earliest and latest are used rather than first and last, because the first two pages are not
    // checked for order. 11 pages over a span of 20 give 10 steps, a rate of 0.5 per time unit of
    // the file before conversion.
    const double span = index.latestTime - index.earliestTime;
    if (span > 0) header.scanRate = info_->ScanRate(pages - 1, span);
    header.startTime = request->relativeTime != 0 ? 0 : index.earliestTime * f;
    header.endTime = request->relativeTime != 0 ? span * f : index.latestTime * f;
  } else if (pages == 1) {
    header.startTime = 0;
    header.endTime = 1;
    header.scanRate = 1;
  }
  if (pages > 0) {
    header.rangeLow = index.lowestTotal;
    header.rangeHigh = index.highestTotal;
    header.absoluteStartTime = index.earliestTime * f;
  }
  header.fileFirstScan = 1;
  header.firstScan = 1;
  header.lastScan = pages;
  header.scanCount = pages;
  info_->FillHeaderTexts(header, dateText);
  header.formatId = kFormatJcampMs;
  MarkNoHeaderCodes(header);
  header.channelCount = 1;
  FillDisplayFromRun(header);
  header.spectraFlag = 1;
  return header;
}

ScanRecord& TJCampMSFile::GetRecord(ScanRecord& record) {
  record = ScanRecord{};
  if (status != kStatusOk) return record;
  const JcampPageEntry& entry = index_->entries[static_cast<std::size_t>(current_)];
  const TJCampDataBlock& data = *data_;
  record.time = RequestTime(entry);
  record.absoluteTime = entry.time * info_->TimeFactor(request->timeUnit);
  record.scanNumber = request->number;
  record.fileScanNumber = request->number;
  record.totalIntensity = entry.total;
  // Without the cap, the cast to 16 bits would wrap: 70000 points would read as 4464.
  record.pointCount = static_cast<std::uint16_t>(std::min(data.count, kMaxScanPoints));
  if (data.count > 0) {
    record.lowMass = data.lowestX;
    record.highMass = data.highestX;
  }
  record.basePeakMass = data.xAtLargestY;
  record.basePeakIntensity = data.largestY;
  // The record points at the data block's arrays, so it holds good until the data block reads
  // another page or this object goes.
  record.masses = data.x;
  record.abundances = data.y;
  record.reservedValue = -DBL_MAX;
  record.spectrumKind = 1;
  record.scanDuration = -DBL_MAX;
  return record;
}

SignalPoint& TJCampMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const JcampPageEntry& entry = index_->entries[static_cast<std::size_t>(current_)];
  point.time = RequestTime(entry);
  // A signal point is the page's total from the index, so the table is not needed; the
  // selected-ion sums below take their points from the data block.
  if (request->operation == kOperationSignal) {
    point.values[0] = entry.total;
    return point;
  }
  std::size_t windows = 0;
  if (CheckMassWindows(request->lowMasses, request->highMasses, &windows) != kStatusOk) {
    status = kStatusBadMassWindow;
    return point;
  }
  SumMassWindows(request->lowMasses, request->highMasses, windows, data_->x, data_->y, data_->count,
                 entry.total, point.values);
  return point;
}

HeaderInfo& TJCampMSFile::SetHeaderInfo(HeaderInfo& header) {
  // The limits of 40, 80, 50 and 40 characters are each one less than the size of the field they
  // go to, so the terminator copied with the text fits. A longer limit or default text needs a
  // larger field.
  info_ = std::make_unique<TJCampInfoBlock>();
  const std::string title = UpperJcampText(header.title, 40, "MASS SPECTRAL DATA FILE");
  const std::string origin = UpperJcampText(header.miscText, 80, "GCMS FILE CONVERTER");
  const std::string owner = UpperJcampText(header.operatorName, 50, "UNKNOWN");
  const std::string inlet = UpperJcampText(header.inletText, 40, "");
  std::memcpy(info_->title, title.c_str(), title.size() + 1);
  std::memcpy(info_->originText, origin.c_str(), origin.size() + 1);
  std::memcpy(info_->owner, owner.c_str(), owner.size() + 1);
  std::memcpy(info_->inlet, inlet.c_str(), inlet.size() + 1);
  // Holds the number of pages announced, not points; WriteToStream ends the file when it is
  // reached.
  info_->pointCount = header.scanCount;
  pagesWritten_ = 0;
  outputPosition_ = 0;
  ended_ = false;
  return header;
}

ScanRecord& TJCampMSFile::SetRecord(ScanRecord& record) {
  // The pointer is kept, so the caller's record must live until WriteToStream has used it.
  staged_ = &record;
  return record;
}

bool TJCampMSFile::Append(std::ostream& output, const std::string& text) {
  output.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Counted here, as WriteEnd goes back to the start of the output and then has to return to the
  // end.
  outputPosition_ += static_cast<std::int64_t>(text.size());
  return static_cast<bool>(output);
}

// Pages behind the written end, or more than were announced, are refused: no reader would see
// them.
std::ostream& TJCampMSFile::WriteToStream(std::ostream& output) {
  ScanRecord* record = staged_;
  // Taken once: a second call without a new SetRecord finds no record and fails rather than
  // writing the page twice.
  staged_ = nullptr;
  if (record == nullptr || info_ == nullptr || ended_ || !std::isfinite(record->time) ||
      (record->pointCount > 0 && (record->masses == nullptr || record->abundances == nullptr))) {
    status = kStatusWriteFailure;
    return output;
  }
  // The header goes out with the first page. If that page fails, `pagesWritten_` stays 0 and the
  // next call starts from the beginning of the output again.
  if (pagesWritten_ == 0) {
    earliestPage_ = record->time;
    latestPage_ = record->time;
    header_.clear();
    AppendJcampLabel(header_, "TITLE", info_->title);
    AppendJcampLabel(header_, "JCAMP-DX", "5.0");
    AppendJcampLabel(header_, "DATA TYPE", "MASS SPECTRUM");
    AppendJcampLabel(header_, "DATA CLASS", "NTUPLES");
    AppendJcampLabel(header_, "ORIGIN", info_->originText);
    AppendJcampLabel(header_, "OWNER", info_->owner);
    AppendJcampLabel(header_, "SPECTROMETER/DATA SYSTEM", "UNKNOWN");
    AppendJcampLabel(header_, ".SPECTROMETER TYPE", "UNKNOWN");
    AppendJcampLabel(header_, ".INLET", info_->inlet);
    AppendJcampLabel(header_, ".IONIZATION MODE", "UNKNOWN");
    AppendJcampLabel(header_, "NTUPLES", "MASS SPECTRUM");
    AppendJcampLabel(header_, "VAR__NAME", "MASS,  INTENSITY,  RETENTION TIME");
    AppendJcampLabel(header_, "SYMBOL", "X,  Y,  T");
    AppendJcampLabel(header_, "VAR__TYPE", "INDEPENDENT,  DEPENDENT,  INDEPENDENT");
    AppendJcampLabel(header_, "VAR__FORM", "AFFN,  AFFN,  AFFN");
    AppendJcampLabel(header_, "VAR__DIM", ",  ,  3");
    // The unit has to agree with the division by 1000 in WritePage and WriteEnd; ParseTimeUnit
    // finds SECONDS here when the file is read back.
    AppendJcampLabel(header_, "UNITS", "M/Z,  RELATIVE ABUNDANCE, SECONDS");
    // The earliest and latest times are not known until the end, so blanks hold their place.
    // Filling them in needs an output stream that can seek.
    header_ += Placeholder("##FIRST=  ,  ,");
    header_ += Placeholder("##LAST=  ,  ,");
    output.seekp(0);
    outputPosition_ = 0;
    if (!Append(output, header_)) {
      status = kStatusWriteFailure;
      return output;
    }
  }
  status = WritePage(output, *record);
  if (status != kStatusOk) return output;
  ++pagesWritten_;
  const double time = record->time;  // a copy: the packed field cannot back a reference
  earliestPage_ = std::min(earliestPage_, time);
  latestPage_ = std::max(latestPage_, time);
  // Besides the announced last page, a record with lowMass above highMass ends the file; WritePage
  // gives it no points. An announced count of 0 is not met here, as `pagesWritten_` is at least 1,
  // and FinishWriting then writes the end.
  if (pagesWritten_ == info_->pointCount || record->lowMass > record->highMass)
    status = WriteEnd(output);
  return output;
}

std::int16_t TJCampMSFile::WritePage(std::ostream& output, const ScanRecord& record) {
  const std::uint16_t points = record.pointCount;
  char total[kNumberTextCapacity];
  FormatFixed(record.totalIntensity, total, 0, kNumberFixed);
  std::string text = "##PAGE=   T=" + FormatJcampNumber(record.time / 1000.0) + "\r\n";
  text += "##NPOINTS=     " + std::to_string(points) + "\r\n";
  text += std::string("##.RIC=     ") + total + "\r\n";
  if (points > 0) text += "##DATA TABLE=  (XY..XY),   PEAKS\r\n";
  if (points > 0 && record.highMass >= record.lowMass) {
    // Abundances go out in percent of the base peak; without a usable stated base peak, of the
    // largest abundance of the scan.
    double base = record.basePeakIntensity;
    // Written as a negation so that NaN counts as unusable too.
    if (!(base > 0) || !std::isfinite(base))
      base = *std::max_element(record.abundances, record.abundances + points);
    for (int i = 0; i < points; ++i) {
      // With a base of 2000, an abundance of 500 gives 25. If no abundance is above 0, 0 is
      // written and the division is avoided.
      const double relative = base > 0 ? record.abundances[i] / base * 100.0 : 0.0;
      text += FormatJcampNumber(record.masses[i]);
      text += ",  ";
      text += FormatJcampNumber(relative);
      const int written = i + 1;
      // Lines end after points 6, 11, 16 and so on: for point 11, (11 - 6) % 5 is 0. A full line
      // keeps its trailing separator because the list goes on; the last point has none.
      const bool line_full =
          written >= kPointsOnFirstLine && (written - kPointsOnFirstLine) % kPointsPerLine == 0;
      if (written < points) text += ",  ";
      if (line_full || written == points) text += "\r\n";
    }
  }
  return Append(output, text) ? kStatusOk : kStatusWriteFailure;
}

std::int16_t TJCampMSFile::WriteEnd(std::ostream& output) {
  // Set first, so that even after a failed write no page follows and FinishWriting does not write
  // the end again.
  ended_ = true;
  if (!Append(output, "##END NTUPLES= MASS SPECTRUM\r\n##END=")) return kStatusWriteFailure;
  Patch(header_, "##FIRST=", FormatJcampNumber(earliestPage_ / 1000.0));
  Patch(header_, "##LAST=", FormatJcampNumber(latestPage_ / 1000.0));
  // The patched header has the length of the one written first, so it covers just that text; the
  // second seek puts the stream behind the end lines.
  output.seekp(0);
  output.write(header_.data(), static_cast<std::streamsize>(header_.size()));
  output.seekp(outputPosition_);
  return output ? kStatusOk : kStatusWriteFailure;
}

std::int16_t TJCampMSFile::FinishWriting(std::ostream& output) {
  // Without a completed page there is nothing to end, and an ended file needs no second end.
  if (pagesWritten_ == 0 || ended_) return kStatusOk;
  return WriteEnd(output);
}

}  // namespace dorax
