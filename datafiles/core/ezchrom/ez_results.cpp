// The peak table of an EZChrom results companion: counting its peaks and reading one.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/ezchrom/ez_file.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

// Counts the usable peaks in a results file and turns one stored peak record into the caller's
// PeakInfo. GetQuantInfo has to succeed first: it runs CountPeaks, which checks that the results
// belong to the open data file and sets peakCount_, and GetPeakInfo refuses requests until that is
// done. Both work on the companion stream in inputs[1] and take count, duration and scale from
// channel 1 of the header that BindInputStream read.
constexpr std::int64_t kResultsNameOffset = 73;  // name of the data file the results belong to
constexpr std::size_t kResultsNameSize = 260;
constexpr std::int64_t kFirstPeakOffset = 373;  // peak record 0
constexpr std::int64_t kPeakRecordSize = 180;
constexpr std::int64_t kRetentionInRecord = 38;
constexpr std::int16_t kPeakTableKind = 1;
constexpr std::int16_t kPeakTableCode = 8;
constexpr std::int32_t kMostPeaks = INT16_MAX;  // what QuantInfo can announce

#pragma pack(push, 1)
// The part of a peak record that is read; times in seconds, values in stored units.
struct EzPeakRecord {
  // May fill its 20 bytes without a terminator, so it has to be copied before use as a text.
  char name[20];
  std::uint8_t unused20[10];
  float startTime;
  float endTime;
  float retentionTime;
  std::uint8_t unused42[8];
  float baselineStart;
  float baselineEnd;
  float area;
  float height;  // above the baseline
};
#pragma pack(pop)
static_assert(sizeof(EzPeakRecord) == 66);
// CountPeaks reads the retention time by this offset alone, without the struct, so the two must
// agree.
static_assert(offsetof(EzPeakRecord, retentionTime) == kRetentionInRecord);

// Both texts must hold `length` characters; no terminator is looked for. The casts matter because
// std::tolower is undefined for negative char values.
bool SameTextIgnoringCase(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

QuantInfo& TEzFile::GetQuantInfo(QuantInfo& info) {
  info = QuantInfo{};
  std::istream* results = inputs[1];
  // Files with points in two or more channels are refused, as the peaks are measured against
  // channel 1 alone.
  if (results == nullptr || status != kStatusOk || header_.channelsWithData >= 2) {
    status = kStatusReadFailure;
    return info;
  }
  // A failed count leaves peakCount_ at -1, so a later request counts again.
  if (peakCount_ < 0) {
    status = CountPeaks(*results);
    if (status != kStatusOk) return info;
  }
  info.kind = kPeakTableKind;
  info.peakCount = static_cast<std::int16_t>(peakCount_);
  info.code = kPeakTableCode;
  return info;
}

// The results must name this data file. Peaks count while their retention times increase, lie
// within channel 1 and leave room for the next record.
std::int16_t TEzFile::CountPeaks(std::istream& results) {
  const std::int64_t length = StreamLength(results);
  char name[kResultsNameSize];
  results.seekg(kResultsNameOffset);
  if (!results.read(name, sizeof name)) {
    results.clear();
    return kStatusReadFailure;
  }
  if (!SameTextIgnoringCase(name, header_.recordedName, std::strlen(header_.recordedName)))
    return kStatusReadFailure;
  std::int32_t count = 0;
  // Lies below zero so that a first peak at time 0 still counts.
  double previous = -1;
  std::int64_t position = kFirstPeakOffset + kRetentionInRecord;
  while (count < kMostPeaks) {
    float time = 0;
    results.seekg(position);
    if (!results.read(reinterpret_cast<char*>(&time), sizeof time)) {
      results.clear();
      return kStatusReadFailure;
    }
    // Moves on before the test, so the test looks at the following record. Peak 1 is read at byte
    // 411 and position becomes 591; it counts only in a file of at least 591 + 179 = 770 bytes.
    position += kPeakRecordSize;
    // The comparisons are negated so that a NaN time ends the table too. A zeroed record after a
    // peak also ends it, since its time does not increase.
    if (!(time * 1000.0 < header_.durations[0]) || !(time > previous) ||
        length - (kPeakRecordSize - 1) < position)
      break;
    ++count;
    previous = time;
  }
  peakCount_ = count;
  return kStatusOk;
}

PeakInfo& TEzFile::GetPeakInfo(PeakInfo& info) {
  info = PeakInfo{};
  std::istream* results = inputs[1];
  const std::int32_t number = request->number;
  if (results == nullptr || peakCount_ < 0 || number < 1 || number > peakCount_) {
    status = kStatusReadFailure;
    return info;
  }
  EzPeakRecord record;
  // Peak numbers start at 1 and records at 0: peak 3 begins at 373 + 2 * 180 = 733.
  results->seekg(kFirstPeakOffset + kPeakRecordSize * (number - 1));
  if (!results->read(reinterpret_cast<char*>(&record), sizeof record)) {
    results->clear();
    status = kStatusReadFailure;
    return info;
  }
  // info.name will point to this buffer, so the next peak read overwrites the name handed out
  // before.
  std::memcpy(peakName_, record.name, sizeof record.name);
  peakName_[sizeof record.name] = '\0';

  // Stored seconds become milliseconds, then the unit the caller asked for.
  const double to_unit = 1000.0 / time_unit_divisor(request->timeUnit);
  const double scale = header_.scales[0];
  const double duration = header_.durations[0];
  // The point at `seconds`, or -1 when channel 1 has no duration to place it in.
  auto point_at = [&](double seconds) -> std::int32_t {
    // With 4 points over 2000 ms, 1.2 s gives 4 / 2000 * 1200 = 2.4, cut to 2. A duration of 0
    // makes this infinite or NaN, and casting that to an integer would be undefined, hence the
    // test that follows.
    const double point = std::trunc(header_.counts[0] / duration * (seconds * 1000.0));
    return std::isfinite(point) && std::fabs(point) <= INT32_MAX ? static_cast<std::int32_t>(point)
                                                                 : -1;
  };

  info.retentionTime = record.retentionTime * to_unit;
  info.name = peakName_;
  info.dateText = nullptr;
  info.reservedValue1 = -DBL_MAX;
  info.timeUnit = static_cast<std::int16_t>(request->timeUnit);
  info.kind = kPeakTableKind;
  info.startTime = record.startTime * to_unit;
  info.endTime = record.endTime * to_unit;
  info.width = info.endTime - info.startTime;
  info.area = record.area;
  // Adds the mean of the two baseline ends, in signal units, to the height above the baseline:
  // ends of 100 and 300 at scale 0.5 add 100.
  info.height = record.height + (record.baselineStart + double{record.baselineEnd}) / 2 * scale;
  info.baselineStartTime = info.startTime;
  info.baselineStartValue = record.baselineStart * scale;
  info.baselineStopTime = info.endTime;
  info.baselineStopValue = record.baselineEnd * scale;
  for (double* unknown :
       {&info.reservedValue2, &info.reservedValue3, &info.reservedValue4, &info.reservedValue5,
        &info.reservedValue6, &info.reservedValue7, &info.retentionShift})
    *unknown = -DBL_MAX;
  info.peakWord = -1;
  const std::int32_t start = point_at(record.startTime);
  const std::int32_t end = point_at(record.endTime);
  info.numbers[0] = start;
  info.numbers[1] = point_at(record.retentionTime);
  info.numbers[2] = end;
  // Both ends count, so points 2 to 5 span 4. The 64-bit sum cannot overflow, and a span that does
  // not fit 16 bits, or has an unknown end, becomes -1.
  const std::int64_t span = std::int64_t{end} - start + 1;
  const std::int16_t points = start >= 0 && end >= 0 && span >= INT16_MIN && span <= INT16_MAX
                                  ? static_cast<std::int16_t>(span)
                                  : std::int16_t{-1};
  info.words[0] = points;
  info.words[1] = points;
  info.words[2] = -1;
  return info;
}

}  // namespace dorax
