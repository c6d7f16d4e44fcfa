// Reading and writing ChromPerfect signal files through the stream operations of the core.
#include "datafiles/core/chromperfect/cp_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/field_text.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

// Handles both directions of a signal file in one class. For reading, BindInputStream loads the
// header and the points once and selects the requested point, after which GetHeaderInfo and
// GetSignal answer from memory. For writing, SetHeaderInfo takes the texts and the announced
// count, then SetSignal and WriteToStream alternate for each point. The header block goes out
// last, because its rate and start come from the times seen. The status member carries the outcome
// from one step to the next.
constexpr int kTitleCapacity = 60;
constexpr int kInstrumentCapacity = 20;
constexpr int kOperatorCapacity = 20;
constexpr int kDateCapacity = 34;
constexpr int kOriginCapacity = 24;
constexpr int kCommentsCapacity = 15;
constexpr float kUnknownRate = 1.0f;  // the header's default when no spacing can be worked out

// Values and times that a float field holds (times in milliseconds, so their minutes fit too).
bool IsStorableValue(double value) {
  return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}

}  // namespace

TCPFile::TCPFile() {
  SetClassName("TChromPerfectFile");
}

std::int16_t TCPFile::GetFileType() {
  return header_.FileType();
}

std::int16_t TCPFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  // These numbers equal the field sizes in CpHeaderBlock, so a change to that layout has to be
  // repeated here.
  const std::int32_t capacities[6] = {kTitleCapacity, kInstrumentCapacity, kOperatorCapacity, 0,
                                      kDateCapacity,  kOriginCapacity};
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  info->available[8] = kCommentsCapacity;
  for (int i : {12, 13, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TCPFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  // loaded is set only by a successful read, so after a failure the next call reads the block
  // again and reports its status anew.
  if (!header_.loaded) header_.Read(input);
  status = header_.status;
  if (status != kStatusOk) return input;
  if (!pointsRead_) {
    status = ReadPoints(input);
    if (status != kStatusOk) return input;
  }
  // A header request may carry a number such as 0, so it leaves before the range check.
  if (request->operation == kOperationHeader) return input;
  if (request->number < 1 || request->number > header_.pointCount) {
    // This refusal lasts for one request: the next call takes status from header_ again.
    status = kStatusOutOfRange;
    return input;
  }
  current_ = request->number - 1;
  return input;
}

// All points in one read. The count comes from the header, so it is checked against the file
// before anything is allocated.
std::int16_t TCPFile::ReadPoints(std::istream& input) {
  const std::int64_t count = header_.pointCount;
  // The sum is done in 64 bits: a count of 0x7fffffff asks for 8589934932 bytes and is refused
  // here instead of wrapping round. Bytes after the last point are accepted.
  if (count < 0 || kCpHeaderSize + 4 * count > StreamLength(input)) return kStatusReadFailure;
  try {
    points_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  input.seekg(kCpHeaderSize);
  if (!input.read(reinterpret_cast<char*>(points_.data()),
                  static_cast<std::streamsize>(4 * count))) {
    // Clears the fail state, since a later BindInputStream returns at once on a failed stream.
    input.clear();
    points_.clear();
    return kStatusReadFailure;
  }
  // Starting from the opposite extremes lets the first point set both ends. A NaN compares false
  // both ways and leaves the range as it is.
  lowest_ = DBL_MAX;
  highest_ = -DBL_MAX;
  for (float value : points_) {
    lowest_ = std::min<double>(lowest_, value);
    highest_ = std::max<double>(highest_, value);
  }
  pointsRead_ = true;
  return kStatusOk;
}

HeaderInfo& TCPFile::GetHeaderInfo(HeaderInfo& header) {
  // Emptied first, so that after a failure the caller gets a blank header and not leftovers.
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double divisor = time_unit_divisor(request->timeUnit);
  const double start = KnownOrUnset(header_.startMinutes * 60000.0 / divisor);
  // The duration counts one interval per point, including the one after the last: 3 points at 4
  // per second give 750 ms, although the last point lies at 500 ms. A rate of 0 makes the quotient
  // infinite, which KnownOrUnset turns into -DBL_MAX.
  const double duration =
      KnownOrUnset(header_.pointCount / double{header_.rate} * 1000.0 / divisor);
  if (request->relativeTime != 0) {
    header.startTime = 0;
    header.endTime = duration;
  } else {
    header.startTime = start;
    // An unset part must make the sum unset too; adding to -DBL_MAX would pass for a real time.
    header.endTime = start == -DBL_MAX || duration == -DBL_MAX ? -DBL_MAX : duration + start;
  }
  header.rangeLow = lowest_;
  header.rangeHigh = highest_;
  header.absoluteStartTime = start;
  header.fileFirstScan = 1;
  header.scanRate = KnownOrUnset(header_.rate);
  header.firstScan = 1;
  header.lastScan = header_.pointCount;
  header.scanCount = header_.pointCount;
  // The text members point into the buffers of header_, so they hold only as long as this object
  // does.
  header.title = header_.title;
  header.dateText = header_.date;
  header.operatorName = header_.operatorName;
  header.instrumentText = header_.instrument;
  header.miscText = header_.origin;
  header.commentText = header_.comments;
  header.formatId = kFormatChromPerfect;
  MarkNoHeaderCodes(header);
  header.channelCount = 1;
  FillDisplayFromRun(header);
  return header;
}

SignalPoint& TCPFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  // current_ counts from 0, so the first point lies exactly at the start. At 4 points per second
  // the second lies at 250 ms, or at 90250 ms with a start of 1.5 minutes.
  double time = current_ / double{header_.rate} * 1000.0;
  if (request->relativeTime == 0) time += header_.startMinutes * 60000.0;
  point.time = KnownOrUnset(time / time_unit_divisor(request->timeUnit));
  point.values[0] = points_[static_cast<std::size_t>(current_)];
  return point;
}

HeaderInfo& TCPFile::SetHeaderInfo(HeaderInfo& header) {
  TakeText(header.title, header_.title);
  TakeText(header.dateText, header_.date);
  TakeText(header.operatorName, header_.operatorName);
  TakeText(header.instrumentText, header_.instrument);
  TakeText(header.miscText, header_.origin);
  TakeText(header.commentText, header_.comments);
  // Rate and start stay 0 until CompleteFile works them out; the announced count serves meanwhile
  // as the limit for WriteToStream.
  header_.startMinutes = 0;
  header_.rate = 0;
  header_.pointCount = header.scanCount;
  header_.written = true;
  return header;
}

SignalPoint& TCPFile::SetSignal(SignalPoint& point) {
  // Only the address is kept, so the caller's point has to live until WriteToStream has run.
  staged_ = &point;
  return point;
}

// A point beyond the announced count, or a value or time a float field cannot hold, is refused
// rather than written where no reader sees it or stored as an infinity.
std::ostream& TCPFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // Each staged point is used once: a second write without a new SetSignal finds null and is
  // refused.
  staged_ = nullptr;
  if (output.fail() || point == nullptr || point->values == nullptr || !header_.written ||
      header_.pointCount <= 0 || header_.status != kStatusOk || written_ >= header_.pointCount ||
      !IsStorableValue(point->values[0]) || !IsStorableValue(point->time)) {
    status = kStatusWriteFailure;
    return output;
  }
  // The first point sets both ends, as the members' initial 0 would otherwise count as a time.
  if (written_ == 0) {
    earliest_ = point->time;
    latest_ = point->time;
  }
  const float value = static_cast<float>(point->values[0]);
  earliest_ = std::min(earliest_, point->time);
  latest_ = std::max(latest_, point->time);
  // The first 344 bytes are left free for the header; the third point, for example, goes to 344 +
  // 4 * 2 = 352.
  output.seekp(kCpHeaderSize + 4 * std::int64_t{written_});
  output.write(reinterpret_cast<const char*>(&value), sizeof value);
  if (!output) {
    status = kStatusWriteFailure;
    return output;
  }
  ++written_;
  complete_ = false;
  status = written_ == header_.pointCount ? CompleteFile(output) : std::int16_t{kStatusOk};
  return output;
}

std::int16_t TCPFile::FinishWriting(std::ostream& output) {
  // A file without points gets no header, and a header already completed is not written twice.
  if (written_ == 0 || complete_) return kStatusOk;
  return CompleteFile(output);
}

// The header with the points written: the rate in points per second and the start in minutes, as
// the reader takes them.
std::int16_t TCPFile::CompleteFile(std::ostream& output) {
  // Replaces the announced count, so that after an early finish further points are refused as
  // well.
  header_.pointCount = written_;
  const double span = latest_ - earliest_;
  // There is one interval fewer than points: 5 points from 0 to 400 ms give 4 / 0.4 = 10 per
  // second. A single point or equal times leave no span, and the next step then takes
  // kUnknownRate.
  const double rate = (written_ - 1) / (span / 1000.0);
  header_.rate =
      written_ > 1 && span > 0 && rate <= FLT_MAX ? static_cast<float>(rate) : kUnknownRate;
  header_.startMinutes = static_cast<float>(earliest_ / 60000.0);
  complete_ = header_.Write(output);
  return complete_ ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
