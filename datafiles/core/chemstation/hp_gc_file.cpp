// Reading and writing ChemStation GC signal files through the stream operations of the core.
#include "datafiles/core/chemstation/hp_gc_file.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

// What a written file states in its header block.
constexpr std::uint32_t kWrittenKindField = 0x02383100;  // kind code 568
constexpr std::uint32_t kWrittenFirstRecordWord = 3;
constexpr std::uint32_t kWrittenValue248 = 81;

}  // namespace

THpGCFile::THpGCFile() {
  SetClassName("THpGCFile");
}

std::int16_t THpGCFile::GetFileType() {
  return header_.FileType();
}

// A null `info` gives a read failure. Otherwise the whole structure is reset first, so every field
// not set below keeps its default value.
std::int16_t THpGCFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[6] = {kMsSampleNameMax, kMsOperatorMax, kMsInstrumentMax,
                                      kMsInletMax,      kMsDateMax,     0};
  // The capacities are copied as one block, so their order here must match the order of the slots
  // in `textCapacities`: sample name, operator, instrument, inlet, date, and a sixth with no
  // capacity.
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  for (int i : {9, 10, 11, 12, 14, 15, 20}) info->available[i] = 1;
  info->limit1 = 2;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// Prepares the request's channel and leaves the outcome in `status`, which GetHeaderInfo and
// GetSignal test before they answer. The order matters: the channel check needs the loaded header,
// and the point check needs the count that DecodeChannel takes from the decoded trace.
std::istream& THpGCFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  status = kStatusOk;
  // The length is measured once and kept. Load refuses files shorter than the header block, and
  // the subtraction in DecodeChannel relies on that.
  if (fileLength_ == 0) fileLength_ = StreamLength(input);
  if (!header_.loaded) {
    status = header_.Load(input, fileLength_);
    if (status != kStatusOk) return input;
  }
  if (header_.FileType() != kHpGcFormatId) {
    status = kStatusNotImplemented;
    return input;
  }
  // Only the first entry of the channel list counts; no list, or a first entry of 0, means channel
  // 1.
  const int channel =
      request->channels != nullptr && request->channels[0] != 0 ? request->channels[0] : 1;
  // `decodedChannel_` starts at 0 and `channel` is not 0 here, so the first request always
  // decodes. Later requests for the same channel use the trace in memory.
  if (channel != decodedChannel_) {
    status = DecodeChannel(input, channel);
    if (status != kStatusOk) return input;
  }
  // A header request carries no point to check. For other operations the numbers run from 1 to the
  // count of decoded points.
  if (request->operation != kOperationHeader &&
      (request->number < 1 || request->number > header_.count))
    status = kStatusOutOfRange;
  return input;
}

// Replaces the trace in memory with that of `channel`. An unknown channel is refused before
// anything changes, so the earlier trace stays usable. Later failures set `decodedChannel_` to 0,
// because the old trace may be gone by then, and the next request decodes again.
std::int16_t THpGCFile::DecodeChannel(std::istream& input, int channel) {
  if (channel < 1 || channel > header_.gcChannelCount) return kStatusNoChannel;
  const std::size_t data_size = static_cast<std::size_t>(fileLength_ - kMsLibraryHeaderSize);
  // The smallest encoded item takes two bytes, so 1000 bytes of data hold at most 500 points.
  // Reserving that many inside the try block keeps the decoders from allocating, and so from
  // throwing, outside it.
  const std::size_t max_points = data_size / 2;
  std::vector<std::uint8_t> data;
  try {
    data.resize(data_size);
    trace_.clear();
    trace_.reserve(max_points);
  } catch (const std::bad_alloc&) {
    decodedChannel_ = 0;
    return kStatusNoMemory;
  }
  if (!input.seekg(kMsLibraryHeaderSize) ||
      !input.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data_size))) {
    decodedChannel_ = 0;
    return kStatusReadFailure;
  }
  if (header_.KindCode() == kGcDifferenceKindCode)
    DecodeGcDifferences(data.data(), data.size(), max_points, trace_);
  else
    DecodeGcBlocks(data.data(), data.size(), channel, header_.KindCode() == kGcSignedBlockKindCode,
                   max_points, trace_);

  // The limits start reversed so that the first value replaces both; an empty trace leaves them
  // that way.
  decodedLow_ = DBL_MAX;
  decodedHigh_ = -DBL_MAX;
  for (double value : trace_) {
    decodedLow_ = std::min(decodedLow_, value);
    decodedHigh_ = std::max(decodedHigh_, value);
  }
  // The decoded number of points replaces the count that Load worked out from the stated last time
  // and rate. The last time is the end of the last point's interval: 3 points at 20 per second
  // from time 0 give 150 ms, while the third point itself lies at 100 ms.
  header_.count = static_cast<std::int32_t>(trace_.size());
  header_.lastTime = header_.count * 1000.0 / header_.rate + header_.firstTime;
  decodedChannel_ = channel;
  return kStatusOk;
}

// Answers from the state that BindInputStream left; after a failed bind the caller gets an empty
// header.
HeaderInfo& THpGCFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double divisor = time_unit_divisor(request->timeUnit);
  const double factor = header_.timeFactor;
  // Times are held in milliseconds, divided by the requested unit and multiplied by the file's
  // time factor. Relative times count from the first point.
  if (request->relativeTime != 0) {
    header.startTime = 0;
    header.endTime = (header_.lastTime - header_.firstTime) / divisor * factor;
  } else {
    header.startTime = header_.firstTime / divisor * factor;
    header.endTime = header_.lastTime / divisor * factor;
  }
  header.rangeLow = decodedLow_;
  header.rangeHigh = decodedHigh_;
  // The texts handed out here point into `header_`, so they are valid only as long as this object
  // lives.
  header_.FillCommonHeader(header, divisor, kHpGcFormatId);
  header.channelCount = static_cast<std::int16_t>(header_.gcChannelCount);
  header.displayStart = header_.statedLow;
  header.displayEnd = header_.statedHigh;
  header.displayLow = header.startTime;
  header.displayHigh = header.endTime;
  header.massLow = -DBL_MAX;
  header.massHigh = -DBL_MAX;
  return header;
}

// The caller supplies the `values` buffer, of which one element is filled. The number is checked
// against the trace itself before it is used as an index, and a missing buffer is reported ahead
// of a bad number.
SignalPoint& THpGCFile::GetSignal(SignalPoint& point) {
  if (status != kStatusOk) return point;
  const std::int32_t k = request->number;
  if (k < 1 || k > static_cast<std::int64_t>(trace_.size()) || point.values == nullptr) {
    status = point.values == nullptr ? kStatusReadFailure : kStatusOutOfRange;
    return point;
  }
  const double start = request->relativeTime != 0 ? 0.0 : header_.firstTime;
  // Point numbers start at 1, so at 20 points per second point 3 lies at 2 * 1000 / 20 = 100 ms
  // after the start.
  point.time = ((k - 1) * 1000.0 / header_.rate + start) * header_.timeFactor /
               time_unit_divisor(request->timeUnit);
  point.values[0] = trace_[static_cast<std::size_t>(k - 1)];
  return point;
}

// Takes over the texts and numbers for the file to be written. A null text leaves the stored one
// as it was, and longer texts are cut to the size of their field.
HeaderInfo& THpGCFile::SetHeaderInfo(HeaderInfo& header) {
  struct {
    const char* from;
    char* to;
    std::size_t size;
  } texts[] = {
      {header.title, header_.sampleName, sizeof header_.sampleName},
      {header.miscText, header_.sampleInfo, sizeof header_.sampleInfo},
      {header.operatorName, header_.operatorName, sizeof header_.operatorName},
      {header.dateText, header_.dateText, sizeof header_.dateText},
      {header.instrumentText, header_.instrument, sizeof header_.instrument},
      {header.inletText, header_.inlet, sizeof header_.inlet},
  };
  for (const auto& text : texts)
    if (text.from != nullptr) CopyTextLimited(text.from, text.to, text.size);
  header_.numbers[0] = static_cast<std::uint16_t>(header.headerCode1);
  header_.numbers[1] = static_cast<std::uint16_t>(header.vialNumber);
  header_.numbers[2] = static_cast<std::uint16_t>(header.headerCode3);
  // This is the announced number of points: WriteToStream refuses to write while it is not
  // positive and completes the file when it is reached.
  header_.count = header.scanCount;
  return header;
}

// Only the address is kept, so the point must stay alive until WriteToStream has used it.
// WriteToStream drops it again, so each point needs its own call.
SignalPoint& THpGCFile::SetSignal(SignalPoint& point) {
  staged_ = &point;
  return point;
}

std::ostream& THpGCFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  staged_ = nullptr;
  if (output.fail() || point == nullptr || point->values == nullptr || header_.count <= 0 ||
      header_.status != kStatusOk) {
    status = kStatusWriteFailure;
    return output;
  }
  if (!writing_) {
    // The data starts behind the room for the header block, which CompleteFile fills in later,
    // once the count, range and times are known.
    writePosition_ = kMsLibraryHeaderSize;
    writing_ = true;
  }
  const double value = point->values[0];
  item_.clear();
  // A value that cannot be encoded leaves the encoder unchanged and nothing written.
  if (!encoder_.Encode(value, item_)) {
    status = kStatusWriteFailure;
    return output;
  }
  // Writing the header moves the put position back to the end of the header block, so the place of
  // the next item is tracked separately and set each time.
  output.seekp(writePosition_);
  output.write(reinterpret_cast<const char*>(item_.data()),
               static_cast<std::streamsize>(item_.size()));
  if (!output) {
    status = kStatusWriteFailure;
    return output;
  }
  writePosition_ += static_cast<std::int64_t>(item_.size());
  header_.statedLow = std::min(header_.statedLow, value);
  header_.statedHigh = std::max(header_.statedHigh, value);
  header_.firstTime = std::min(header_.firstTime, point->time);
  header_.lastTime = std::max(header_.lastTime, point->time);
  ++pointsWritten_;
  // A point written after the announced count makes the header outdated again. With 100 announced
  // and 101 written, the header goes out at 100, and FinishWriting replaces it with one that
  // states 101.
  complete_ = false;
  status = pointsWritten_ == header_.count ? CompleteFile(output) : std::int16_t{kStatusOk};
  return output;
}

// Does nothing when no point was written or the header already covers them all.
std::int16_t THpGCFile::FinishWriting(std::ostream& output) {
  if (!writing_ || complete_ || pointsWritten_ == 0) return kStatusOk;
  return CompleteFile(output);
}

// Sets the header fields from what was really written and stores the block at the start of the
// stream. The kind must be set before Write, which chooses the layout by it; the header's default
// is the block kind, not the difference kind written here.
std::int16_t THpGCFile::CompleteFile(std::ostream& output) {
  header_.kind = kWrittenKindField;
  header_.firstRecordWord = kWrittenFirstRecordWord;
  header_.value248 = kWrittenValue248;
  header_.timeFactor = 1;
  header_.count = pointsWritten_;
  header_.rate = ItemsPerSecond(pointsWritten_, header_.firstTime, header_.lastTime);
  complete_ = header_.Write(output);
  return complete_ ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
