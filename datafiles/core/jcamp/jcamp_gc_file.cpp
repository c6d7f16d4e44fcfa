// Reading and writing JCAMP-DX chromatograms through the stream operations of the core.
#include "datafiles/core/jcamp/jcamp_gc_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/jcamp/jcamp_text.h"
#include "datafiles/core/signal_point.h"

namespace dorax {

namespace {

// Reads a chromatogram by parsing the whole file on the first request and answering later ones
// from memory: BindInputStream checks the request and picks the point, then GetHeaderInfo or
// GetSignal fills the caller's record. Writing runs the other way: SetHeaderInfo announces the
// point count, and each point goes through SetSignal and then WriteToStream, which collects it.
// The text is written in one piece, when the announced count is reached or when FinishWriting is
// called, because its labels need the extremes of the points. Failures are mostly reported through
// status.
constexpr int kTitleCapacity = 40;
constexpr int kOriginCapacity = 80;

}  // namespace

TJCampGCFile::TJCampGCFile() {
  SetClassName("TJCampGCFile");
}

// Before the labels are read there is no kind to give. After a file of another kind was refused,
// info_ remains and its own kind is answered.
std::int16_t TJCampGCFile::GetFileType() {
  return info_ == nullptr ? kNotADataFile : info_->GetKind();
}

std::int16_t TJCampGCFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[6] = {40, 0, 0, 0, 40, 80};
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  info->available[5] = 40;
  info->available[6] = 40;
  info->available[8] = 80;
  for (int i : {12, 13, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TJCampGCFile::BindInputStream(std::istream& input) {
  if (!parsed_) {
    // Set before parsing, so a file that failed is not parsed again on the next request.
    parsed_ = true;
    JcampLineReader lines(input);
    if (const std::int16_t read = ReadJcampHeader(lines, kFormatJcampGc, info_, data_);
        read != kStatusOk) {
      status = read;
      return input;
    }
    // A file without a data table holds no chromatogram to give.
    if (data_->Read(lines, info_->position, *info_) != kStatusOk ||
        info_->dataForm == kJcampFormNone || data_->count == 0) {
      status = kStatusReadFailure;
      return input;
    }
  }
  // A header request needs no point, so its number is not checked.
  if (status != kStatusOk || request->operation == kOperationHeader) return input;
  if (request->operation != kOperationSignal) {
    status = kStatusNotImplemented;
    return input;
  }
  // Point numbers run from 1 to count. The test for less than 1 comes first, as a negative number
  // would turn into a huge unsigned one.
  if (request->number < 1 || static_cast<std::uint32_t>(request->number) > data_->count) {
    status = kStatusOutOfRange;
    return input;
  }
  current_ = request->number - 1;
  return input;
}

HeaderInfo& TJCampGCFile::GetHeaderInfo(HeaderInfo& header) {
  if (status != kStatusOk) return header;
  header = HeaderInfo{};
  const double f = info_->TimeFactor(request->timeUnit);
  const TJCampDataBlock& data = *data_;
  // With x from 60 to 180, relative times run from 0 to 120 and absolute ones from 60 to 180, each
  // multiplied by f. absoluteStartTime keeps the real start in both cases.
  if (request->relativeTime != 0) {
    header.startTime = 0;
    header.endTime = (data.highestX - data.lowestX) * f;
  } else {
    header.startTime = data.lowestX * f;
    header.endTime = data.highestX * f;
  }
  header.rangeLow = data.lowestY;
  header.rangeHigh = data.highestY;
  header.absoluteStartTime = data.lowestX * f;
  header.fileFirstScan = 1;
  const double span = data.highestX - data.lowestX;
  header.scanRate = -DBL_MAX;
  // The rate counts intervals, one fewer than the points. A single point or a zero span has none,
  // so the mark -DBL_MAX stays.
  if (data.count > 1 && span > 0) header.scanRate = info_->ScanRate(data.count - 1, span);
  header.firstScan = 1;
  header.lastScan = static_cast<std::int32_t>(data.count);
  header.scanCount = static_cast<std::int32_t>(data.count);
  info_->FillHeaderTexts(header, dateText);
  header.formatId = kFormatJcampGc;
  MarkNoHeaderCodes(header);
  header.channelCount = 1;
  // Has to follow the times and ranges above, since it copies them into the display window.
  FillDisplayFromRun(header);
  header.spectraFlag = info_->dataForm == kJcampFormXppYY ? 0 : 1;
  return header;
}

SignalPoint& TJCampGCFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const double x = data_->x[current_];
  // Relative times count from the first stored point.
  const double first = request->relativeTime != 0 ? data_->x[0] : 0.0;
  point.time = (x - first) * info_->TimeFactor(request->timeUnit);
  point.values[0] = data_->y[current_];
  return point;
}

HeaderInfo& TJCampGCFile::SetHeaderInfo(HeaderInfo& header) {
  info_ = std::make_unique<TJCampInfoBlock>();
  // This count decides how many points WriteToStream accepts and which of them sets off the
  // writing.
  info_->pointCount = header.scanCount;
  const std::string title = UpperJcampText(header.title, kTitleCapacity, "CHROMATOGRAM");
  const std::string origin =
      UpperJcampText(header.miscText, kOriginCapacity, "GCMS FILE CONVERTER");
  // The extra byte copies the closing NUL.
  std::memcpy(info_->title, title.c_str(), title.size() + 1);
  std::memcpy(info_->originText, origin.c_str(), origin.size() + 1);
  std::memcpy(info_->owner, "UNKNOWN", sizeof "UNKNOWN");
  times_.clear();
  values_.clear();
  written_ = false;
  return header;
}

SignalPoint& TJCampGCFile::SetSignal(SignalPoint& point) {
  // Only the address is kept, so the caller's point must stay alive and unchanged until
  // WriteToStream has taken it.
  staged_ = &point;
  return point;
}

// A point beyond the announced count, or one whose time or value has no number text, is refused
// rather than dropped or written as a text no reader takes.
std::ostream& TJCampGCFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // Each staged point serves one write; a second call without a new SetSignal is refused.
  staged_ = nullptr;
  if (point == nullptr || point->values == nullptr || info_ == nullptr || info_->error != 0 ||
      written_ || static_cast<std::int64_t>(times_.size()) >= info_->pointCount ||
      !std::isfinite(point->time) || !std::isfinite(point->values[0])) {
    status = kStatusWriteFailure;
    return output;
  }
  // Times arrive in milliseconds and the file states seconds: 90000 becomes 90.
  const double seconds = point->time / 1000.0;
  const double value = point->values[0];
  try {
    times_.push_back(seconds);
    values_.push_back(value);
  } catch (const std::bad_alloc&) {
    status = kStatusWriteFailure;
    return output;
  }
  earliest_ = std::min(earliest_, seconds);
  latest_ = std::max(latest_, seconds);
  lowestValue_ = std::min(lowestValue_, value);
  highestValue_ = std::max(highestValue_, value);
  // With three points announced, the first two calls answer kStatusOk with nothing in the stream
  // yet, and the third writes the file and answers with its result.
  status = static_cast<std::int64_t>(times_.size()) == info_->pointCount ? WriteFile(output)
                                                                         : std::int16_t{kStatusOk};
  return output;
}

std::int16_t TJCampGCFile::FinishWriting(std::ostream& output) {
  // Nothing is left to do when the last announced point has already written the file, or when no
  // point ever came.
  if (written_ || times_.empty()) return kStatusOk;
  // Fewer points came than were announced, so the count is lowered to make NPOINTS match the
  // table.
  info_->pointCount = static_cast<std::int32_t>(times_.size());
  return WriteFile(output);
}

std::int16_t TJCampGCFile::WriteFile(std::ostream& output) {
  // Set before the output, so later points are refused and FinishWriting does not write a second
  // time, even if this attempt fails.
  written_ = true;
  std::string text;
  text.reserve(1024 + times_.size() * 32);
  AppendJcampLabel(text, "TITLE", info_->title);
  AppendJcampLabel(text, "JCAMP-DX", "4.24");
  AppendJcampLabel(text, "DATA TYPE", "CHROMATOGRAM");
  AppendJcampLabel(text, "ORIGIN", info_->originText);
  AppendJcampLabel(text, "OWNER", info_->owner);
  AppendJcampLabel(text, "NPOINTS", std::to_string(info_->pointCount));
  AppendJcampLabel(text, "XUNITS", "SECONDS");
  AppendJcampLabel(text, "YUNITS", "SIGNAL");
  AppendJcampLabel(text, "RESOLUTION", "");
  // FIRSTX and LASTX are the smallest and largest time, whatever order the points came in, while
  // FIRSTY is the value of the first point given.
  AppendJcampLabel(text, "FIRSTX", FormatJcampNumber(earliest_));
  AppendJcampLabel(text, "LASTX", FormatJcampNumber(latest_));
  AppendJcampLabel(text, "XFACTOR", "1.0");
  AppendJcampLabel(text, "YFACTOR", "1.0");
  AppendJcampLabel(text, "FIRSTY", FormatJcampNumber(values_.front()));
  AppendJcampLabel(text, "MAXY", FormatJcampNumber(highestValue_));
  AppendJcampLabel(text, "MINY", FormatJcampNumber(lowestValue_));
  AppendJcampLabel(text, "XYDATA", "(XY..XY)");
  // One pair per line, unscaled, in keeping with the factors of 1.0 above.
  for (std::size_t i = 0; i < times_.size(); ++i) {
    text += FormatJcampNumber(times_[i]);
    text += ' ';
    text += FormatJcampNumber(values_[i]);
    text += "\r\n";
  }
  text += "##END= ";
  // The text is complete at this point, so it goes out from the start of the stream in a single
  // write.
  output.seekp(0);
  output.write(text.data(), static_cast<std::streamsize>(text.size()));
  return output ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
