// Reading Finnigan ICIS files through the stream operations of the core.
#include "datafiles/vendors/finnigan_icis/icis_file.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/scan_points.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"

namespace dorax {

namespace {

constexpr double kIcisMassStep = 1.1754943508222875e-38;  // the smallest normal float
constexpr double kTimeUnitsPerMs = 10;                    // stored times are in 0.1 ms

}  // namespace

TIcisFile::TIcisFile() {
  SetClassName("TIcisFile");
}

// The header starts out holding the right mark, so an object that has read nothing answers with
// the ICIS id. The answer changes once Parse has copied other bytes from a file.
std::int16_t TIcisFile::GetFileType() {
  return header_.HasMark() ? std::int16_t{kFormatIcis} : std::int16_t{kNotADataFile};
}

std::int16_t TIcisFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[] = {20, 20, 0, 0, 20, 0};
  std::copy(std::begin(capacities), std::end(capacities), info->textCapacities);
  for (int i : {12, 16, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = kIcisMassStep;
  info->values[1] = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TIcisFile::BindInputStream(std::istream& input) {
  // A stream that has already failed leaves the status and the bound scan as they were.
  if (input.fail()) return input;
  // The steps are passed as callables, so the scan numbers are taken from the header when Bind
  // asks for them and not while its arguments are being built, when the header may still be
  // unread.
  status = run_.Bind(
      request, [&] { return Open(input); },
      [&] {
        return vendor::ScanNumbers{header_.firstScan, header_.scanCount};
      },
      [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

// The index is read in one block once the file is known to hold all of it.
std::int16_t TIcisFile::Open(std::istream& input) {
  // The size has to be measured before the reads and the index check below, which compare
  // positions with it.
  reader_.Measure(input);
  std::vector<char> bytes;
  // A file shorter than 512 bytes ends here, before Parse takes fields at fixed offsets.
  if (reader_.Read(input, 0, kIcisHeaderSize, bytes) != kStatusOk) return kStatusReadFailure;
  header_.Parse(bytes.data());
  if (header_.status != kStatusOk) return header_.status;
  // This comes before the allocation, so a count the file cannot hold does not size the vector.
  // Two scans need 2 x 128 = 256 bytes from indexPosition on; a header that claims 100000 scans in
  // such a file is refused.
  if (!reader_.HoldsEntries(header_.indexPosition, header_.scanCount, kIcisIndexEntrySize))
    return index_.status = kStatusReadFailure;
  const auto count = static_cast<std::size_t>(header_.scanCount);
  try {
    // Parse writes into existing elements and does not grow the vector, so it must have its full
    // size first.
    index_.entries.resize(count);
  } catch (const std::bad_alloc&) {
    return index_.status = kStatusNoMemory;
  }
  const std::int16_t read =
      reader_.Read(input, header_.indexPosition, count * kIcisIndexEntrySize, bytes);
  if (read != kStatusOk) return index_.status = read;
  index_.Parse(bytes.data(), count);
  return kStatusOk;
}

// Points of a size the decoder cannot take, or a record outside the file, fail this scan only.
std::int16_t TIcisFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.Keep(scan, [&]() -> std::int16_t {
    // The scan is a zero-based position in the index, not the scan number of the request or of the
    // file.
    const TIcisIndex::Entry& entry = index_.entries[scan];
    const std::size_t points = entry.pointCount;
    // A scan without points passes whatever point size it states, since nothing will be decoded;
    // it ends up as an empty scan.
    if (points > 0 && !TIcisSpecEntry::Decodable(entry.bytesPerPoint)) return kStatusReadFailure;
    // Both parts are unsigned 32-bit values. The sum is formed in 64 bits so that a large pair
    // gives a position past the end of the file instead of wrapping round to a low one.
    const std::int64_t position = std::int64_t{header_.basePosition} + entry.position;
    if (const std::int16_t read =
            reader_.Read(input, position, points * entry.bytesPerPoint, bytes_);
        read != kStatusOk)
      return read;
    // The decoder reads points x bytesPerPoint bytes without a length check of its own, so it may
    // run only after the read above has succeeded.
    return entry_.Decode(bytes_.data(), points, entry.bytesPerPoint);
  });
}

// With a lowest time of 10000, a stored time of 20000 gives 1000 ms for a relative request and
// 2000 ms otherwise. The origin is the lowest time in the index, which need not belong to the
// first entry. Subtracting as double avoids unsigned wrap-around.
double TIcisFile::RequestTime(std::uint32_t time) const {
  const std::uint32_t origin = request->relativeTime != 0 ? index_.lowestTime : 0;
  return (static_cast<double>(time) - origin) / kTimeUnitsPerMs;
}

ScanRecord& TIcisFile::GetRecord(ScanRecord& record) {
  // On failure the caller's record is left untouched, unlike the header in GetHeaderInfo, which is
  // cleared first.
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const TIcisIndex::Entry& entry = index_.entries[run_.current()];
  const double d = time_unit_divisor(request->timeUnit);
  // The divisor turns milliseconds into the requested unit. It applies to both times here, while
  // scanDuration below stays in milliseconds.
  record.time = RequestTime(entry.time) / d;
  record.absoluteTime = entry.time / kTimeUnitsPerMs / d;
  record.scanNumber = request->number;
  // A stored number of 0 means none was given, so the number the caller asked with stands in.
  record.fileScanNumber =
      entry.fileScanNumber != 0 ? static_cast<std::int32_t>(entry.fileScanNumber) : request->number;
  record.totalIntensity = entry.intensity;
  // The points come from entry_, which holds the scan decoded last, so the request must have been
  // bound for this scan beforehand.
  FillScanPoints(record, entry_);
  vendor::FillUnitMassScanDefaults(record);
  // An end before the start leaves the duration unknown rather than wrapped.
  if (entry.endTime >= entry.time)
    record.scanDuration = (entry.endTime - entry.time) / kTimeUnitsPerMs;
  // Set after the shared defaults, so that this value is the one that stands.
  record.massPrecision = kIcisMassStep;
  return record;
}

SignalPoint& TIcisFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TIcisIndex::Entry& entry = index_.entries[run_.current()];
  // Scan time and lowest time are both passed in milliseconds, and the total comes from the index,
  // so a plain total needs no decoded points.
  status = vendor::FillScanSignal(point, *request, entry.time / kTimeUnitsPerMs,
                                  index_.lowestTime / kTimeUnitsPerMs, entry.intensity, entry_);
  return point;
}

HeaderInfo& TIcisFile::GetHeaderInfo(HeaderInfo& header) {
  // Cleared before the status check, so a failed request gives an empty header and not the values
  // of an earlier one.
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  vendor::FillRunTimes(header, *request, index_.lowestTime / kTimeUnitsPerMs,
                       index_.highestTime / kTimeUnitsPerMs);
  header.rangeLow = index_.lowestIntensity;
  header.rangeHigh = index_.highestIntensity;
  header.fileFirstScan = static_cast<std::int32_t>(header_.firstScan);
  header.scanRate = index_.scanRate;
  vendor::FillScanNumbers(header, *request, header_.firstScan, header_.lastScan,
                          static_cast<std::uint32_t>(header_.scanCount));
  header.dateText = header_.dateText;
  header.title = header_.title;
  header.operatorName = header_.operatorName;
  // The header's short date, such as 16-DEC-26, is reported in this field.
  header.instrumentText = header_.shortDate;
  header.miscText = header_.miscText;
  header.commentText = header_.commentText;
  header.formatId = kFormatIcis;
  vendor::FillSpectraHeaderDefaults(header);
  // The mass range is the one stated in the file header; it is not worked out from the scans.
  header.massLow = header_.lowMass;
  header.massHigh = header_.highMass;
  return header;
}

}  // namespace dorax
