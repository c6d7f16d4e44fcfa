// Reading Beckman Gold signal files through the stream operations of the core.
#include "datafiles/vendors/beckman_gold/gold_file.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

// Serves the one signal of a Beckman Gold file from memory. BindInputStream parses the header and
// loads the points once, then turns the requested number into current_, which GetSignal uses. The
// outcome travels in status: GetHeaderInfo and GetSignal fill in data only while it is good, so a
// bind has to come first.
TGoldFile::TGoldFile() {
  SetClassName("TGoldFile");
}

std::int16_t TGoldFile::GetFileType() {
  return header_.typeByte == kGoldType ? std::int16_t{kFormatBeckmanGold}
                                       : std::int16_t{kNotADataFile};
}

std::int16_t TGoldFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  for (int i : {12, 14, 15, 20}) info->available[i] = 1;
  info->limit1 = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TGoldFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  // A failed read leaves parsed at 0, so the next bind tries the header again.
  if (header_.parsed == 0) {
    reader_.Measure(input);
    char bytes[kGoldHeaderSize];
    if (reader_.Read(input, 0, sizeof bytes, bytes) != kStatusOk) {
      status = kStatusReadFailure;
      return input;
    }
    header_.Parse(bytes);
  }
  // Taking the header's status anew on each bind clears an out-of-range answer left by an earlier
  // request, while a refused header stays refused.
  status = header_.status;
  if (status != kStatusOk) return input;
  if (!pointsRead_) {
    status = ReadPoints(input);
    if (status != kStatusOk) return input;
  }
  // Requests up to the header operation name no point, so their number is not checked.
  if (request->operation <= kOperationHeader) return input;
  if (request->number < 1 || request->number > header_.pointCount) {
    status = kStatusOutOfRange;
    return input;
  }
  current_ = request->number - 1;
  return input;
}

// Every point in one read of the bytes they span, which the file must hold before anything is
// allocated for the count the header states.
std::int16_t TGoldFile::ReadPoints(std::istream& input) {
  const std::int64_t count = header_.pointCount;
  // The count was cast from an unsigned field, so a stored value of 2^31 or more arrives here
  // negative.
  if (count < 0) return kStatusReadFailure;
  // The span ends after the last record; without points it is empty, and no position is asked for
  // index -1.
  const std::int64_t end =
      count == 0 ? kGoldHeaderSize : GoldPointPosition(count - 1) + kGoldRecordSize;
  std::vector<char> bytes;
  if (const std::int16_t read = reader_.Read(
          input, kGoldHeaderSize, static_cast<std::size_t>(end - kGoldHeaderSize), bytes);
      read != kStatusOk)
    return read;
  try {
    points_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  // Starting from reversed extremes lets the first number set both bounds. A NaN compares false
  // and leaves them unchanged.
  lowest_ = DBL_MAX;
  highest_ = -DBL_MAX;
  for (std::int64_t i = 0; i < count; ++i) {
    const float value = vendor::LittleFloat(
        bytes.data() + (GoldPointPosition(i) - kGoldHeaderSize) + kGoldValueOffset);
    points_[static_cast<std::size_t>(i)] = value;
    lowest_ = std::min<double>(lowest_, value);
    highest_ = std::max<double>(highest_, value);
  }
  // Set only after all points are stored, so a failed load is tried again on the next bind.
  pointsRead_ = true;
  return kStatusOk;
}

HeaderInfo& TGoldFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double d = time_unit_divisor(request->timeUnit);
  header.startTime = 0;
  header.endTime = header_.runTime / d;
  header.rangeLow = lowest_;
  header.rangeHigh = highest_;
  header.absoluteStartTime = 0;
  header.fileFirstScan = 1;
  header.scanRate = header_.rate;
  header.firstScan = 1;
  header.lastScan = header_.pointCount;
  header.scanCount = header_.pointCount;
  header.dateText = dateText;
  header.formatId = kFormatBeckmanGold;
  MarkNoHeaderCodes(header);
  header.channelCount = 1;
  FillDisplayFromRun(header);
  // These must follow FillDisplayFromRun, which would otherwise replace the file's own display
  // limits with the range of the points.
  header.displayLow = header_.displayLow;
  header.displayHigh = header_.displayHigh;
  return header;
}

SignalPoint& TGoldFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  // Point 4 at rate 5 has index 3: 3 / 5 * 1000 = 600 ms, then divided into the requested unit.
  point.time = current_ / header_.rate * 1000.0 / time_unit_divisor(request->timeUnit);
  point.values[0] = points_[static_cast<std::size_t>(current_)];
  return point;
}

}  // namespace dorax
