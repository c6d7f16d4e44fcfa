// Reading Varian Star runs through the stream operations of the core.
#include "datafiles/vendors/varian_star/star_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// BindInputStream does the reading: it parses the header once, loads one channel and sets `status`
// and `current_`. GetHeaderInfo and GetSignal then only compute from that state and the same
// `request`, so each needs a bind for its request first.
constexpr double kMillionths = 1e6;   // stored signals are millionths of a unit
constexpr double kSignalLimit = 100;  // signals are limited to -100..100
constexpr int kTitleCapacity = 100;
constexpr int kRecalcCapacity = 100;
constexpr int kChannelNameCapacity = 20;
constexpr std::int16_t kChannelsGiven = 3;

// Clamps after the division: a raw -300000000 is -300 and comes out as -100.
double Signal(std::int32_t raw) {
  return std::clamp(raw / kMillionths, -kSignalLimit, kSignalLimit);
}

// The first channel the request names when it is one of 1-3, else 0.
std::int16_t RequestedChannel(const ReadRequest& request) {
  // Only the first list entry counts; a null list and a channel such as 4 both end as 0.
  const std::int16_t channel = request.channels != nullptr ? request.channels[0] : 0;
  return channel >= 1 && channel <= kStarChannels ? channel : std::int16_t{0};
}

}  // namespace

TStarFile::TStarFile() {
  SetClassName("TStarFile");
}

// Goes by the file type alone, so a run whose directory or detector section was refused still
// answers as a Star run.
std::int16_t TStarFile::GetFileType() {
  return header_.fileType == kStarFileType ? std::int16_t{kFormatVarianStar}
                                           : std::int16_t{kNotADataFile};
}

std::int16_t TStarFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  info->textCapacities[0] = kTitleCapacity;
  info->textCapacities[2] = kRecalcCapacity;
  info->available[1] = kChannelNameCapacity;
  for (int i : {12, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = kChannelsGiven;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TStarFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  // `parsed` stays 0 after a read or memory failure, so the next bind tries again; a refused
  // header is kept and its status repeated.
  if (header_.parsed == 0) {
    header_.Read(input, reader_);
    if (header_.status == kStatusOk) {
      const double span = header_.endMinutes - header_.startMinutes;
      const std::int32_t n = header_.pointCount;
      // n points have n - 1 intervals: 1621 points over 270 minutes give 1620 / 270 / 60 = 0.1 per
      // second. The fallback of 1 keeps GetSignal from dividing by zero.
      rate_ = span > 0 && n > 1 ? (n - 1) / span / 60.0 : 1.0;
    }
  }
  status = header_.status;
  if (status != kStatusOk) return input;
  const std::int16_t channel = RequestedChannel(*request);
  const bool known = channel != 0;
  if (request->operation <= kOperationHeader) {
    if (known) status = LoadChannel(input, channel);
    return input;
  }
  if (!known) {
    status = kStatusNoChannel;
    return input;
  }
  status = LoadChannel(input, channel);
  if (status != kStatusOk) return input;
  // Checked before the subtraction, so 0 and negative numbers never reach the unsigned cast; a run
  // without points refuses every number.
  if (request->number < 1 || request->number > header_.pointCount) {
    status = kStatusOutOfRange;
    return input;
  }
  current_ = static_cast<std::uint32_t>(request->number - 1);
  return input;
}

// The channel's signal of every point, from one read of the rawdata section.
std::int16_t TStarFile::LoadChannel(std::istream& input, std::int16_t channel) {
  if (channel == loaded_) return kStatusOk;
  // Cleared first, so that a failed load cannot leave the old channel marked as present and the
  // next bind loads again.
  loaded_ = 0;
  const auto n = static_cast<std::size_t>(header_.pointCount);
  std::vector<char> bytes;
  if (n > 0) {
    if (const std::int16_t read =
            reader_.Read(input, header_.starts[kStarRawData], n * kStarRecordSize, bytes);
        read != kStatusOk)
      return read;
  }
  try {
    values_.resize(n);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  lowest_ = 0;
  highest_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Channel numbers from 1 step over the 32-bit value that begins each record: channel 2 of the
    // second point lies at 16 + 8 = byte 24.
    const auto value = static_cast<std::int32_t>(vendor::LittleU32(
        bytes.data() + i * kStarRecordSize + 4 * static_cast<std::size_t>(channel)));
    values_[i] = value;
    // The first value seeds both extremes; starting from 0 would give an all-positive channel a
    // false low of 0.
    lowest_ = i == 0 ? value : std::min(lowest_, value);
    highest_ = i == 0 ? value : std::max(highest_, value);
  }
  loaded_ = channel;
  return kStatusOk;
}

HeaderInfo& TStarFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double d = time_unit_divisor(request->timeUnit);
  const double s = header_.startMinutes * 60000.0;
  const double e = header_.endMinutes * 60000.0;
  // A run from 30 to 300 minutes reads 0 to 270 in relative time, while absoluteStartTime stays
  // 30.
  header.startTime = request->relativeTime != 0 ? 0 : s / d;
  header.endTime = (request->relativeTime != 0 ? e - s : e) / d;
  header.rangeLow = loaded_ != 0 ? std::max(lowest_ / kMillionths, -kSignalLimit) : 0;
  header.rangeHigh = loaded_ != 0 ? std::min(highest_ / kMillionths, kSignalLimit) : 0;
  header.absoluteStartTime = s / d;
  header.fileFirstScan = 1;
  header.scanRate = rate_;
  header.firstScan = 1;
  header.lastScan = header_.pointCount;
  header.scanCount = header_.pointCount;
  header.dateText = dateText;
  header.title = header_.title;
  header.instrumentText = header_.recalcText;
  const std::int16_t channel = RequestedChannel(*request);
  // Without a valid channel the text stays null; otherwise it points into `header_` and is good
  // only as long as this object.
  if (channel != 0) header.yUnitsText = header_.channelNames[channel - 1];
  header.formatId = kFormatVarianStar;
  MarkNoHeaderCodes(header);
  header.channelCount = kChannelsGiven;
  FillDisplayFromRun(header);
  return header;
}

SignalPoint& TStarFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  // Point 11 at 0.1 points per second is 10 / 0.1 = 100 seconds, or 100000 ms, after the start of
  // the run.
  double time = current_ / rate_ * 1000.0;
  if (request->relativeTime == 0) time += header_.startMinutes * 60000.0;
  point.time = time / time_unit_divisor(request->timeUnit);
  point.values[0] = Signal(values_[current_]);
  return point;
}

}  // namespace dorax
