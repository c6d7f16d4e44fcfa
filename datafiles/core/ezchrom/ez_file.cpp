// Reading and writing EZChrom signal files through the stream operations of the core.
#include "datafiles/core/ezchrom/ez_file.h"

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

// Reads one channel of scaled integers into memory and answers headers and points from it, and
// collects points for a one-channel file that goes out in one piece. On reading, BindInputStream
// has the header parsed, picks the channel and fills values_, lowest_ and highest_; the getters
// then rely on these and on the status it left. On writing, SetHeaderInfo comes first, then
// SetSignal and WriteToStream for each point, and FinishWriting last. Both directions share
// header_ and values_, so an object should serve one of them at a time.
constexpr int kTitleCapacity = 30;
constexpr int kOperatorCapacity = 30;
constexpr int kDateCapacity = 23;
constexpr int kOriginCapacity = 100;
constexpr double kLargestStored = 2113929216.0;  // the stored integer of the largest magnitude
constexpr std::size_t kReserveLimit = 1 << 20;   // values reserved ahead of the caller's points

// `channel` counts from 1 while the header's arrays count from 0. The range test comes first, so a
// channel number from the caller never indexes outside counts.
bool HasPoints(const TEzHeader& header, int channel) {
  return channel >= 1 && channel <= kEzChannels && header.counts[channel - 1] != 0;
}

}  // namespace

TEzFile::TEzFile() {
  SetClassName("TEzFile");
}

std::int16_t TEzFile::GetFileType() {
  return header_.FileType();
}

std::int16_t TEzFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[6] = {kTitleCapacity, kOperatorCapacity, 0, 0,
                                      kDateCapacity,  kOriginCapacity};
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  for (int i : {12, 14, 15}) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TEzFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  if (fileLength_ < 0) fileLength_ = StreamLength(input);
  header_.Read(input, fileLength_);
  status = header_.status;
  if (status != kStatusOk) return input;
  const std::uint16_t operation = request->operation;
  // Peak requests work from the header and the results companion, so they load no samples and
  // leave channel_ as it was.
  if (operation == kOperationQuantitation || operation == kOperationPeak) return input;

  int channel = request->channels != nullptr ? request->channels[0] : 0;
  if (!HasPoints(header_, channel)) {
    if (operation != kOperationHeader) {
      status = kStatusNoChannel;
      return input;
    }
    // A header request for a file without points still succeeds: channel 0 makes GetHeaderInfo
    // give its unknown values.
    channel_ = 0;
    if (header_.channelsWithData == 0) return input;
    // channelList holds 0-based indices, hence the + 1. The choice goes back to the caller, whose
    // later signal requests need a channel that has points: a request with channel 0 on a file
    // with points in channel 1 comes back with 1.
    channel = header_.channelList[0] + 1;
    if (request->channels != nullptr) request->channels[0] = static_cast<std::int16_t>(channel);
  }
  channel_ = channel;
  status = ReadChannel(input, channel);
  if (status != kStatusOk || operation == kOperationHeader) return input;
  // GetSignal indexes values_ with number - 1, so the number has to lie within 1..count before it
  // runs.
  if (request->number < 1 || request->number > header_.counts[channel - 1])
    status = kStatusOutOfRange;
  return input;
}

// The channel's integers in one read, after checking that the header's counts keep them inside
// the file.
std::int16_t TEzFile::ReadChannel(std::istream& input, int channel) {
  if (channel == loadedChannel_) return kStatusOk;
  values_.clear();
  // Forgotten before loading starts, so that a load that fails is not taken for a loaded channel
  // on the next request.
  loadedChannel_ = 0;
  const std::int64_t count = header_.counts[channel - 1];
  const std::int64_t offset = header_.SampleOffset(channel - 1);
  // Checked before the vectors are sized, so a count too large for the file cannot ask for memory
  // beyond what the file's length justifies. The sum is 64-bit and cannot wrap for a 32-bit count.
  if (offset + 4 * count > fileLength_) return kStatusReadFailure;
  std::vector<std::int32_t> stored;
  try {
    stored.resize(static_cast<std::size_t>(count));
    values_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    values_.clear();
    return kStatusNoMemory;
  }
  input.seekg(offset);
  if (!input.read(reinterpret_cast<char*>(stored.data()),
                  static_cast<std::streamsize>(4 * count))) {
    // Clears the failure bits so that a later request can still seek and read on this stream.
    input.clear();
    values_.clear();
    return kStatusReadFailure;
  }
  const double scale = header_.scales[channel - 1];
  // The limits start reversed, so the first value replaces both.
  lowest_ = DBL_MAX;
  highest_ = -DBL_MAX;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    values_[i] = stored[i] * scale;
    lowest_ = std::min(lowest_, values_[i]);
    highest_ = std::max(highest_, values_[i]);
  }
  loadedChannel_ = channel;
  return kStatusOk;
}

HeaderInfo& TEzFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  if (HasPoints(header_, channel_)) {
    const int i = channel_ - 1;
    header.startTime = 0;
    // durations is count times interval, one interval past the last point: 4 points 0.5 s apart
    // give 2000 ms, although the last point lies at 1500 ms.
    header.endTime = KnownOrUnset(header_.durations[i] / time_unit_divisor(request->timeUnit));
    // Points per second, so an interval of 0.5 s gives 2. An interval of 0 makes the quotient
    // infinite, which is why it passes through KnownOrUnset.
    header.scanRate = KnownOrUnset(1.0 / header_.intervals[i]);
    header.lastScan = header_.counts[i];
    header.scanCount = header_.counts[i];
    header.rangeLow = lowest_;
    header.rangeHigh = highest_;
  } else {
    header.endTime = -DBL_MAX;
    header.scanRate = -DBL_MAX;
    header.rangeLow = -DBL_MAX;
    header.rangeHigh = -DBL_MAX;
    header.lastScan = -1;
    header.scanCount = -1;
  }
  header.fileFirstScan = 1;
  header.firstScan = 1;
  header.dateText = header_.date;
  header.title = header_.title;
  header.operatorName = header_.operatorName;
  header.miscText = header_.origin;
  header.headerCode1 = -1;
  header.vialNumber = static_cast<std::int16_t>(header_.code2);
  header.headerCode3 = -1;
  header.channelCount = header_.channelsWithData;
  // The pointer carries 16-bit channel indices counted from 0, not characters; channelCount tells
  // how many are valid. They live in header_, so the caller must not free them.
  header.extraText = reinterpret_cast<char*>(header_.channelList);
  header.formatId = kFormatEzChrom;
  FillDisplayFromRun(header);
  return header;
}

SignalPoint& TEzFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const std::int32_t k = request->number;
  // Times are rebuilt from the spacing and start at 0 for point 1, whatever time the first point
  // was written with. At 0.5 s, point 3 lies at 2 * 0.5 * 1000 = 1000 ms before the division by
  // the unit.
  point.time = KnownOrUnset((k - 1) * double{header_.intervals[channel_ - 1]} * 1000.0 /
                            time_unit_divisor(request->timeUnit));
  point.values[0] = values_[static_cast<std::size_t>(k - 1)];
  return point;
}

HeaderInfo& TEzFile::SetHeaderInfo(HeaderInfo& header) {
  TakeText(header.title, header_.title, kTitleCapacity);
  TakeText(header.dateText, header_.date, kDateCapacity);
  TakeText(header.operatorName, header_.operatorName, kOperatorCapacity);
  TakeText(header.miscText, header_.origin, kOriginCapacity);
  header_.code2 = static_cast<std::uint16_t>(header.vialNumber);
  // This is the announced count, which decides when WriteToStream completes the file; CompleteFile
  // replaces it with the number collected. Interval and scale are placeholders until then, as both
  // depend on the whole signal.
  header_.counts[0] = header.scanCount;
  header_.intervals[0] = 0;
  header_.scales[0] = 1.0;
  header_.taken = true;
  return header;
}

SignalPoint& TEzFile::SetSignal(SignalPoint& point) {
  // Keeps the pointer without copying the point, so the caller's record has to stay alive until
  // WriteToStream has used it.
  staged_ = &point;
  return point;
}

// Values and times that are not finite are refused: they have no stored integer or spacing.
std::ostream& TEzFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // Dropped before the checks, so a staged point is used at most once, even when it is refused.
  staged_ = nullptr;
  const std::int64_t count = header_.counts[0];
  if (output.fail() || point == nullptr || point->values == nullptr || !header_.taken ||
      header_.status != kStatusOk || count <= 0 ||
      static_cast<std::int64_t>(values_.size()) >= count || !std::isfinite(point->values[0]) ||
      !std::isfinite(point->time)) {
    status = kStatusWriteFailure;
    return output;
  }
  const double value = point->values[0];
  try {
    if (values_.empty()) {
      earliest_ = point->time;
      latest_ = point->time;
      lowest_ = DBL_MAX;
      highest_ = -DBL_MAX;
      // The announced count comes from the caller, so the reservation is capped at 1048576 values;
      // a longer signal grows the vector as its points arrive.
      values_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, kReserveLimit)));
    }
    values_.push_back(value);
  } catch (const std::bad_alloc&) {
    status = kStatusNoMemory;
    return output;
  }
  lowest_ = std::min(lowest_, value);
  highest_ = std::max(highest_, value);
  earliest_ = std::min(earliest_, point->time);
  latest_ = std::max(latest_, point->time);
  // A new point makes what the stream holds out of date, so FinishWriting will write again unless
  // CompleteFile succeeds here.
  complete_ = false;
  status = static_cast<std::int64_t>(values_.size()) == count ? CompleteFile(output)
                                                              : std::int16_t{kStatusOk};
  return output;
}

std::int16_t TEzFile::FinishWriting(std::ostream& output) {
  // Without points nothing is written and the answer is 0. A completion that failed earlier leaves
  // complete_ false and is tried again here.
  if (values_.empty() || complete_) return kStatusOk;
  return CompleteFile(output);
}

// The header with the points collected, then their integers. One point or equal times leave the
// interval 0, which readers answer as an unknown rate; an all-zero signal keeps the scale 1.
std::int16_t TEzFile::CompleteFile(std::ostream& output) {
  const std::size_t n = values_.size();
  header_.counts[0] = static_cast<std::int32_t>(n);
  // Callers make sure n is at least 1. Times 0, 500, 1000 and 1500 ms give 1500 / 3 / 1000 = 0.5
  // s; uneven times are stored as their average spacing.
  const double interval = n > 1 ? (latest_ - earliest_) / static_cast<double>(n - 1) / 1000.0 : 0;
  // A double beyond FLT_MAX must not be cast to float, so such a spacing is stored as 0.
  header_.intervals[0] = interval <= FLT_MAX ? static_cast<float>(interval) : 0.0f;
  // Maps the largest magnitude close to kLargestStored, inside the 32-bit range. For values -5, 0,
  // 10 and 2.5 the scale is 10 / 2113929216, and -5 is stored as about -1056964608. The cast below
  // truncates toward zero, so a value can lose up to one unit.
  const double scale = std::max(std::fabs(lowest_), std::fabs(highest_)) / kLargestStored;
  header_.scales[0] = scale > 0 && std::isfinite(scale) ? scale : 1.0;
  std::vector<std::int32_t> stored(n);
  for (std::size_t i = 0; i < n; ++i)
    stored[i] = static_cast<std::int32_t>(values_[i] / header_.scales[0]);
  if (!header_.Write(output)) return kStatusWriteFailure;
  // Byte 174 + 574 = 748, where SampleOffset(0) looks for the samples of a file written here.
  output.seekp(std::int64_t{kEzBlockASize} + kEzBlockBSize);
  output.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(4 * n));
  complete_ = static_cast<bool>(output);
  return complete_ ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
