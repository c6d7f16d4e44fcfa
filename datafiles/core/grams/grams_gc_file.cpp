// Reading and writing Grams GC files through the stream operations of the core.
#include "datafiles/core/grams/grams_gc_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

// Reads a Grams GC file whole into memory and serves its points one by one, and writes one point
// by point. When reading, BindInputStream parses on the first call and selects the requested
// point, which GetSignal then delivers. When writing, SetHeaderInfo starts a file, and SetSignal
// followed by WriteToStream adds each point. X values go straight to the stream, while Y values
// wait in `written_` because their place depends on the final count. CompleteFile puts them out
// with both headers, at the announced count or from FinishWriting.
constexpr std::uint8_t kGcFlags = 146;     // X values given, plus the bits 2 and 16 of a new file
constexpr std::uint8_t kGcExperiment = 2;  // experiment type: chromatography
constexpr std::uint8_t kGcXType = 5;       // X axis in minutes
constexpr std::uint8_t kGcSubfileFlags = 137;

}  // namespace

// Starts from a cleared structure, so what is not set here reads as zero or its default. `spectra`
// adds the mass-related entries; the GC class passes false.
void FillGramsFormatInfo(FormatInfo* info, bool spectra) {
  *info = FormatInfo{};
  info->textCapacities[0] = kGramsCommentCapacity;
  info->textCapacities[2] = kGramsResolutionCapacity;
  for (int i : {12, 13, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  if (spectra) {
    info->massPrecision = FLT_MIN;
    info->flags[0] = 1;
    info->spectra = 1;
  }
}

// X values in the file are minutes, so `to_unit` goes through 60000 ms per minute. With X from 2
// to 10 and a divisor of 1000, the times are 120 to 600, or 0 to 480 when relative;
// absoluteStartTime stays 120 in both cases. The header receives pointers to the texts of `file`,
// not copies, so `file` must outlive its use.
void FillGramsHeaderInfo(HeaderInfo& header, const TGramsHeader& file, const ReadRequest& request,
                         std::int64_t count, double lowest, double highest, std::int16_t id) {
  const double to_unit = 60000 / time_unit_divisor(request.timeUnit);
  const bool relative = request.relativeTime != 0;
  header.startTime = relative ? 0 : file.firstX * to_unit;
  header.endTime = (relative ? file.lastX - file.firstX : file.lastX) * to_unit;
  header.rangeLow = lowest;
  header.rangeHigh = highest;
  header.absoluteStartTime = file.firstX * to_unit;
  header.fileFirstScan = 1;
  header.scanRate = file.samplingRate;
  header.firstScan = 1;
  header.lastScan = static_cast<std::int32_t>(count);
  header.scanCount = static_cast<std::int32_t>(count);
  header.dateText = const_cast<char*>(file.dateText);
  header.title = const_cast<char*>(file.comment);
  // For old files the field keeps what the caller put there; GetHeaderInfo clears the header
  // beforehand.
  if (!file.old) header.miscText = const_cast<char*>(file.source);
  header.commentText = const_cast<char*>(file.resolution);
  header.formatId = id;
  header.channelCount = 1;
  MarkNoHeaderCodes(header);
  FillDisplayFromRun(header);
  header.reservedWord3 = -1;
  header.spectraFlag = 1;
}

TGramsGCFile::TGramsGCFile() {
  SetClassName("TGramsGCFile");
}

std::int16_t TGramsGCFile::GetFileType() {
  return header_.Type();
}

std::int16_t TGramsGCFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  FillGramsFormatInfo(info, false);
  return kStatusOk;
}

std::istream& TGramsGCFile::BindInputStream(std::istream& input) {
  if (!header_.parsed) {
    const std::int64_t length = StreamLength(input);
    status = header_.Read(input, length);
    // A well-formed file of the other Grams kind is refused here, before its points are read.
    if (status == kStatusOk && header_.Type() != kFormatGramsGc) status = kStatusNotImplemented;
    if (status == kStatusOk) status = ReadPoints(input, length);
  }
  // A header request needs no point, so it succeeds even for a file with none.
  if (status != kStatusOk || request == nullptr || request->operation <= kOperationHeader)
    return input;
  // Numbers count from 1: in a file of 5 points, 5 selects index 4 and 6 is out of range. With no
  // points, every number is.
  if (request->number < 1 || request->number > PointCount()) {
    status = kStatusOutOfRange;
    return input;
  }
  current_ = request->number - 1;
  return input;
}

// The counts come from the header, so what they imply is checked against the file before anything
// is allocated.
std::int16_t TGramsGCFile::ReadPoints(std::istream& input, std::int64_t file_length) {
  const std::int64_t count = header_.pointCount;
  const bool short_y = (header_.flags & kGramsShortY) != 0;
  const bool x_given = (header_.flags & kGramsXGiven) != 0;
  if (count < 0) return kStatusReadFailure;
  // The layout is main header, X values if given, subfile header, Y values. With 100 given X
  // values the subfile header starts 400 bytes behind the main header.
  const std::int64_t sub_offset = header_.Size() + (x_given ? 4 * count : 0);
  const std::int64_t y_offset = sub_offset + kGramsSubHeaderSize;
  if (y_offset + GramsYWidth(short_y) * count > file_length) return kStatusReadFailure;
  const auto n = static_cast<std::size_t>(count);
  try {
    values_.resize(n);
    minutes_.resize(n);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  const bool big = header_.bigEndian;
  if (x_given && !ReadGramsFloats(input, header_.Size(), n, big, minutes_.data()))
    return kStatusReadFailure;
  // The subfile header has to be read first, because its exponent is needed to convert the Y
  // values.
  if (!subHeader_.Read(input, sub_offset, big) ||
      !ReadGramsYValues(input, y_offset, n, short_y, big, subHeader_.exponent, values_.data()))
    return kStatusReadFailure;
  const double first = header_.firstX;
  const double last = header_.lastX;
  if (!x_given) {
    // One point sits at the first X: there is no spacing to divide by.
    const double step = count > 1 ? (last - first) / static_cast<double>(count - 1) : 0;
    for (std::size_t i = 0; i < n; ++i) minutes_[i] = first + static_cast<double>(i) * step;
  }
  // With no points, minmax_element would return the end iterator, which must not be dereferenced.
  if (n > 0) {
    const auto [low, high] = std::minmax_element(values_.begin(), values_.end());
    lowest_ = *low;
    highest_ = *high;
  }
  // Points per second, counted in intervals: 601 points over 10 minutes give 600 / 10 / 60 = 1. A
  // single point or an empty time range has no rate and gets -DBL_MAX.
  header_.samplingRate =
      last > first && count > 1 ? static_cast<double>(count - 1) / (last - first) / 60 : -DBL_MAX;
  return kStatusOk;
}

SignalPoint& TGramsGCFile::GetSignal(SignalPoint& point) {
  // On refusal the point goes back without a time or value from here.
  if (!CanGivePoint(*this, point)) return point;
  const auto i = static_cast<std::size_t>(current_);
  // Relative times count from the header's first X, not from the first stored X value. A point at
  // 2.5 minutes with a first X of 0.5 becomes 2 minutes, or 120 with a divisor of 1000.
  const double minutes = minutes_[i] - (request->relativeTime != 0 ? header_.firstX : 0);
  point.time = minutes * 60000 / time_unit_divisor(request->timeUnit);
  point.values[0] = values_[i];
  return point;
}

HeaderInfo& TGramsGCFile::GetHeaderInfo(HeaderInfo& header) {
  // Cleared before the status test, so a failed read leaves no old values behind.
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  FillGramsHeaderInfo(header, header_, *request, PointCount(), lowest_, highest_, kFormatGramsGc);
  return header;
}

// Resets the state for a new output and must come before the first point, since WriteToStream
// refuses points while the announced count is 0. The title is copied, cut at the comment capacity;
// a null title becomes empty.
HeaderInfo& TGramsGCFile::SetHeaderInfo(HeaderInfo& header) {
  announced_ = header.scanCount;
  title_.assign(header.title == nullptr ? "" : header.title,
                header.title == nullptr ? 0 : strnlen(header.title, kGramsCommentCapacity));
  written_.clear();
  complete_ = false;
  return header;
}

SignalPoint& TGramsGCFile::SetSignal(SignalPoint& point) {
  // Only the address is kept, so the point must stay alive until WriteToStream has used it.
  staged_ = &point;
  return point;
}

// A point beyond the announced count, or a time or value a float cannot hold, is refused rather
// than written where no reader sees it or stored as an infinity.
std::ostream& TGramsGCFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // A staged point is used up even when it is refused; a second write without a new SetSignal
  // fails.
  staged_ = nullptr;
  if (output.fail() || point == nullptr || point->values == nullptr || announced_ <= 0 ||
      std::ssize(written_) >= announced_ || !FitsGramsFloat(point->time) ||
      !FitsGramsFloat(point->values[0])) {
    status = kStatusWriteFailure;
    return output;
  }
  // The first point sets both limits, and later ones widen them, so points may arrive out of time
  // order.
  if (written_.empty()) earliest_ = latest_ = point->time;
  earliest_ = std::min(earliest_, point->time);
  latest_ = std::max(latest_, point->time);
  const float minutes = static_cast<float>(point->time / 60000);
  // The space of the main header is skipped until the count is known; the third point's X goes 8
  // bytes behind it.
  output.seekp(kGramsNewHeaderSize + 4 * std::ssize(written_));
  output.write(reinterpret_cast<const char*>(&minutes), sizeof minutes);
  if (!output) {
    status = kStatusWriteFailure;
    return output;
  }
  written_.push_back(static_cast<float>(point->values[0]));
  complete_ = false;
  status = std::ssize(written_) == announced_ ? CompleteFile(output) : std::int16_t{kStatusOk};
  return output;
}

std::int16_t TGramsGCFile::FinishWriting(std::ostream& output) {
  // A file that reached its announced count was already completed by WriteToStream.
  if (written_.empty() || complete_) return kStatusOk;
  return CompleteFile(output);
}

// The subfile header and the Y values go behind the X values of the points written, and the main
// header states them; a file closed early is thus as complete as one that reached its count.
std::int16_t TGramsGCFile::CompleteFile(std::ostream& output) {
  const std::int64_t count = std::ssize(written_);
  // Uses the points written, not those announced: after 40 of 100 the subfile header follows 160
  // bytes of X values, leaving no gap.
  const std::int64_t sub_offset = kGramsNewHeaderSize + 4 * count;
  TGramsSubHeader sub;
  sub.flags = kGcSubfileFlags;
  sub.exponent = kGramsFloatExponent;
  if (!sub.Write(output, sub_offset)) return kStatusWriteFailure;
  // Written without a seek, so it relies on the subfile header's write leaving the stream right
  // behind it.
  output.write(reinterpret_cast<const char*>(written_.data()),
               static_cast<std::streamsize>(4 * written_.size()));
  if (!output) return kStatusWriteFailure;

  GramsHeaderFields fields;
  fields.flags = kGcFlags;
  fields.experimentType = kGcExperiment;
  fields.pointCount = static_cast<std::int32_t>(count);
  // The limits were kept in milliseconds; the header wants minutes.
  fields.firstX = earliest_ / 60000;
  fields.lastX = latest_ / 60000;
  fields.subfileCount = 1;
  fields.xType = kGcXType;
  fields.resolution = GramsResolutionText(fields.firstX, fields.lastX, count);
  fields.comment = title_;
  if (!TGramsHeader::Write(output, fields)) return kStatusWriteFailure;
  // Set only after the main header went out, so that after a failure FinishWriting tries again.
  complete_ = true;
  return kStatusOk;
}

}  // namespace dorax
