// Reading Shrader/GCMate runs through the stream operations of the core.
#include "datafiles/vendors/shrader/shrader_file.h"

#include <cstdio>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/scan_points.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// Reported for the format as a whole in GetFormatInfo; GetRecord gives the precision held by the
// scan that was read.
constexpr double kShraderMassStep = 1.1754943508222875e-38;  // the format's stated m/z step

}  // namespace

TShraderMSFile::TShraderMSFile() {
  SetClassName("TShraderMSFile");
}

// Depends on the header parsed by Open, so the type is known even when building the index fails
// afterwards.
std::int16_t TShraderMSFile::GetFileType() {
  return header_.Recognised() ? kShraderFileType : std::int16_t{kNotADataFile};
}

std::int16_t TShraderMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[] = {80, 40, 40, 0, 0, 80};
  for (int i = 0; i < 6; ++i) info->textCapacities[i] = capacities[i];
  info->available[8] = 40;
  info->available[12] = 1;
  info->available[17] = 1;
  info->limit1 = 1;
  info->massPrecision = kShraderMassStep;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// The order matters: the measured size bounds the later reads and the end of a scan, the parsed
// header decides whether the index is built at all, and the scan rate needs the times the index
// has collected.
std::int16_t TShraderMSFile::Open(std::istream& input) {
  reader_.Measure(input);
  std::vector<char> bytes;
  if (reader_.Read(input, 0, kShraderHeaderSize, bytes) != kStatusOk) return kStatusReadFailure;
  header_.Parse(bytes.data());
  if (!header_.Recognised()) return kStatusNotImplemented;
  if (const std::int16_t built = index_.Build(reader_, input, header_); built != kStatusOk)
    return built;
  header_.scanRate = vendor::ScanRate(static_cast<std::int64_t>(index_.entries.size()),
                                      index_.lowestTime, index_.highestTime);
  // Both texts are composed once here and kept in members, so GetHeaderInfo needs no stream.
  // snprintf cuts a text that is too long and still ends it with a zero.
  std::snprintf(dateTime_, sizeof dateTime_, "%s %s", header_.dateText, header_.timeText);
  std::snprintf(software_, sizeof software_, "%s", header_.SoftwareName());
  return kStatusOk;
}

std::istream& TShraderMSFile::BindInputStream(std::istream& input) {
  // A stream that has already failed leaves the status of the previous bind in place.
  if (input.fail()) return input;
  // The scans count from 1 whatever the request says.
  status = run_.Bind(
      request, [&] { return Open(input); },
      [&] {
        // The count is taken when this is called, not when it is passed, so it can reflect an
        // index that Open has just filled.
        return vendor::ScanNumbers{1, static_cast<std::int64_t>(index_.entries.size())};
      },
      [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

std::int16_t TShraderMSFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.Keep(scan, [&] {
    // A scan's bytes run from its own position to the end the index gives, with the file size as
    // an input, and the header's layout flag picks the reader. The result goes into entry_, which
    // holds one scan at a time.
    const std::int64_t start = index_.entries[scan].position;
    const std::int64_t end = index_.ScanEnd(scan, reader_.size());
    return header_.blockLayout ? entry_.ReadBlocks(reader_, input, start, end)
                               : entry_.ReadChained(reader_, input, start, end);
  });
}

ScanRecord& TShraderMSFile::GetRecord(ScanRecord& record) {
  // After a failed bind the caller's record is returned untouched; GetHeaderInfo, in contrast,
  // clears its header first.
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const TShraderIndex::Entry& scan = index_.entries[run_.current()];
  const double d = time_unit_divisor(request->timeUnit);
  // Relative times count from the first scan. With a divisor of 1000, a scan at 3000 in a run
  // starting at 1000 gets time 2 and absolute time 3.
  const double origin = request->relativeTime != 0 ? index_.entries[0].time : 0;
  record.time = (scan.time - origin) / d;
  record.absoluteTime = scan.time / d;
  record.scanNumber = request->number;
  // The block layout gives no file scan number, so 0 is reported; chained scans use the tag read
  // with them.
  record.fileScanNumber = header_.blockLayout ? 0 : entry_.tag;
  record.totalIntensity = scan.tic;
  FillScanPoints(record, entry_);
  vendor::FillUnitMassScanDefaults(record);
  record.massPrecision = entry_.precision;
  return record;
}

// Uses the scan the last bind made current, and the result of filling the point replaces the
// status.
SignalPoint& TShraderMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TShraderIndex::Entry& scan = index_.entries[run_.current()];
  status =
      vendor::FillScanSignal(point, *request, scan.time, index_.entries[0].time, scan.tic, entry_);
  return point;
}

HeaderInfo& TShraderMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  // The lowest and highest values mean nothing without scans, so an empty run reports zeros for
  // times and totals, with lastScan 0 below firstScan 1.
  const bool any = !index_.entries.empty();
  const double t0 = any ? index_.lowestTime : 0;
  const double t1 = any ? index_.highestTime : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestTic : 0;
  header.rangeHigh = any ? index_.highestTic : 0;
  header.fileFirstScan = 1;
  header.scanRate = header_.scanRate;
  header.dateText = dateTime_;
  header.title = header_.title;
  // The one stored title serves as both the title and the free text.
  header.miscText = header_.title;
  header.operatorName = header_.operatorName;
  header.instrumentText = header_.text28;
  header.inletText = software_;
  header.commentText = header_.comment;
  const auto count = static_cast<std::int32_t>(index_.entries.size());
  header.firstScan = 1;
  header.lastScan = count;
  header.scanCount = count;
  header.extraCount = 0;
  header.formatId = kFormatShrader;
  vendor::FillSpectraHeaderDefaults(header);
  return header;
}

}  // namespace dorax
