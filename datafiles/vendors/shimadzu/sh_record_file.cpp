// Reading the scans of a Shimadzu record file through the stream operations of the core.
#include "datafiles/vendors/shimadzu/sh_record_file.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/scan_points.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// Serves the scans of a Shimadzu record file through the core's stream operations. BindInputStream
// opens the header and index, then loads the requested scan into the single entry_; the Get
// methods fill the caller's structures from these and do nothing useful until a bind has
// succeeded. Totals and run ranges come from the index, points from the entry.
constexpr double kShMassStep = 0.05;  // masses are stored in twentieths

}  // namespace

TShRecordFile::TShRecordFile() {
  SetClassName("TShRecordFile");
}

std::int16_t TShRecordFile::GetFileType() {
  return ShFileTypeOfMark(header_.mark);
}

std::int16_t TShRecordFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[] = {100, 14, 0, 0, kShDateSize, 32};
  for (int i = 0; i < 6; ++i) info->textCapacities[i] = capacities[i];
  info->available[8] = 64;
  for (int i : {12, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = kShMassStep;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// The header must be read first, because the index takes its scan count and block positions from
// it.
std::int16_t TShRecordFile::Open(std::istream& input) {
  reader_.Measure(input);
  if (const std::int16_t read = header_.Read(reader_, input); read != kStatusOk) return read;
  return index_.Read(reader_, input, header_);
}

std::istream& TShRecordFile::BindInputStream(std::istream& input) {
  // A stream that has already failed leaves the status and the loaded scan untouched.
  if (input.fail()) return input;
  // The file's scans count from 1 whatever the request says: numbered from 1 or from the first
  // scan, a request names the same scan.
  status = run_.Bind(
      request, [&] { return Open(input); },
      [&] {
        // The count is wrapped in a callable because the index is empty until Open has filled it.
        return vendor::ScanNumbers{1, static_cast<std::int64_t>(index_.entries.size())};
      },
      [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

// entry_ holds one scan at a time, so loading another overwrites its points.
std::int16_t TShRecordFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.Keep(scan, [&] {
    return entry_.Read(reader_, input, index_.entries[scan].position,
                       index_.RecordEnd(scan, reader_.size()));
  });
}

ScanRecord& TShRecordFile::GetRecord(ScanRecord& record) {
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const double d = time_unit_divisor(request->timeUnit);
  // The origin is the lowest time of the run, not the first scan's, so relative times are not
  // negative even when scans are out of order.
  const double origin = request->relativeTime != 0 ? index_.lowestTime : 0;
  record.time = (entry_.time - origin) / d;
  record.absoluteTime = entry_.time / d;
  record.scanNumber = request->number;
  record.fileScanNumber = static_cast<std::int32_t>(entry_.fileScanNumber);
  record.totalIntensity = index_.entries[run_.current()].tic;
  FillScanPoints(record, entry_);
  vendor::FillUnitMassScanDefaults(record);
  // Set after the defaults, so that 0.05 stands whatever they put there.
  record.massPrecision = kShMassStep;
  return record;
}

SignalPoint& TShRecordFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TShIndex::Entry& entry = index_.entries[run_.current()];
  // Time and total are taken from the index, since a request for the total alone does not read the
  // record into entry_.
  status =
      vendor::FillScanSignal(point, *request, entry.time, index_.lowestTime, entry.tic, entry_);
  return point;
}

// The header is not cleared, so the fields filled from the directory file remain unless set again
// here.
HeaderInfo& TShRecordFile::GetHeaderInfo(HeaderInfo& header) {
  if (status != kStatusOk) return header;
  // An empty run reports zeros instead of the index's DBL_MAX starts, and its lastScan of 0 lies
  // below firstScan.
  const bool any = !index_.entries.empty();
  const double t0 = any ? index_.lowestTime : 0;
  const double t1 = any ? index_.highestTime : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestTic : 0;
  header.rangeHigh = any ? index_.highestTic : 0;
  header.fileFirstScan = 1;
  const auto count = static_cast<std::int32_t>(index_.entries.size());
  header.scanRate = vendor::ScanRate(count, t0, t1);
  header.firstScan = 1;
  header.lastScan = count;
  header.scanCount = count;
  // Points into this object, so the text lasts only as long as the file object does.
  header.dateText = header_.dateText;
  header.formatId = kFormatShimadzu;
  header.extraCount = 0;
  vendor::FillSpectraHeaderDefaults(header);
  return header;
}

}  // namespace dorax
