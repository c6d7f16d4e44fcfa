// Reading and writing Finnigan ITDS runs through the stream operations of the core.
#include "datafiles/vendors/finnigan_itds/itds_file.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/field_text.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/date_stamp.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

TItMSFile::TItMSFile() {
  SetClassName("TItMSFile");
}

// The answer rests on the header already held: format bytes 0 and 1 are accepted and a higher one
// disowns the file.
std::int16_t TItMSFile::GetFileType() {
  return header_.formatByte > 1 ? std::int16_t{kNotADataFile} : std::int16_t{kFormatItds};
}

std::int16_t TItMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  info->textCapacities[0] = 60;
  for (int i : {12, 16, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = 1.0;
  info->values[1] = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TItMSFile::BindInputStream(std::istream& input) {
  // A stream that has already failed is handed back with status as it was.
  if (input.fail()) return input;
  // Binding fills header_ and index_ and leaves its result in status, which the getters test
  // before they touch the index. The callback decodes a scan into entry_.
  status = run_.Bind(input, request, header_, kItHeaderSize, index_, kItIndexEntrySize,
                     [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

// A scan's points are decoded against the highest mass its index entry states.
std::int16_t TItMSFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.LoadScan(input, index_.entries, scan, [&](const char* data, std::size_t size) {
    return entry_.Decode(data, size, header_.prefixLength, index_.entries[scan].highMass);
  });
}

// Usable only after a bind that left status at kStatusOk; otherwise the record is returned
// unchanged, since the current scan may have no index entry.
ScanRecord& TItMSFile::GetRecord(ScanRecord& record) {
  if (status != kStatusOk) return record;
  const TItIndex::Entry& entry = index_.entries[run_.current()];
  vendor::FillIndexedScanRecord(record, *request, entry, index_.entries[0].time, entry_);
  // The current scan counts from 0, so with first scan 5 the third scan has file number 2 + 5 = 7.
  record.fileScanNumber = static_cast<std::int32_t>(run_.current() + header_.firstScan);
  // The mass limits are set after the common fill, so those of the index entry stand in the
  // record.
  record.lowMass = entry.lowMass;
  record.highMass = entry.highMass;
  return record;
}

SignalPoint& TItMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TItIndex::Entry& entry = index_.entries[run_.current()];
  // The intensity handed over is the one the index states for the scan, and times are given along
  // with that of the run's first scan.
  status = vendor::FillScanSignal(point, *request, entry.time, index_.entries[0].time,
                                  entry.intensity, entry_);
  return point;
}

HeaderInfo& TItMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  // A run without scans has no first or last entry to read, so its times and lowest intensity
  // become 0.
  const bool any = !index_.entries.empty();
  const double t0 = any ? index_.entries.front().time : 0;
  const double t1 = any ? index_.entries.back().time : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestIntensity : 0;
  header.rangeHigh = header_.largestIntensity;
  header.fileFirstScan = static_cast<std::int32_t>(header_.firstScan);
  header.scanRate = vendor::ScanRate(header_.scanCount, t0, t1);
  vendor::FillScanNumbers(header, *request, header_.firstScan, header_.lastScan, header_.scanCount);
  header.title = header_.title;
  header.dateText = header_.dateText;
  header.extraCount = static_cast<std::int16_t>(header_.extraCount);
  header.formatId = kFormatItds;
  vendor::FillSpectraHeaderDefaults(header);
  return header;
}

HeaderInfo& TItMSFile::SetHeaderInfo(HeaderInfo& header) {
  TakeText(header.title, header_.title);
  // These values have to be set before the first scan is written: WriteToStream works out the last
  // scan number from them and sizes the index by the announced count.
  header_.firstScan = static_cast<std::uint32_t>(header.firstScan);
  header_.scanCount = writer_.Announce(header.scanCount);
  return header;
}

ScanRecord& TItMSFile::SetRecord(ScanRecord& record) {
  // The scan is only staged here; WriteToStream encodes and stores it.
  writer_.StageRecord(record);
  return record;
}

SignalPoint& TItMSFile::SetSignal(SignalPoint& point) {
  writer_.StageSignal();
  return point;
}

// A run whose scan numbers pass what the header's 16 bits hold is refused, not clamped.
std::ostream& TItMSFile::WriteToStream(std::ostream& output) {
  const ScanRecord& scan = writer_.staged();
  // The sum is made in 64 bits so that a large first scan cannot wrap round and pass the limit.
  // First scan 65000 with 1000 scans announced ends at 65999 and is refused.
  const std::int64_t last = std::int64_t{header_.firstScan} + writer_.announced() - 1;
  status = writer_.Prepare(
      output, last > kItLastFileScan, kItHeaderSize, kItIndexEntrySize, TItSpecEntry::Encode, [&] {
        // This reset belongs to the start of a run: done for each scan, it would lose the maximum
        // and the entries gathered so far.
        header_.largestIntensity = 0;
        // One entry more than the scans announced leaves room for the end entry: 3 scans take 4.
        index_.entries.assign(static_cast<std::size_t>(writer_.announced() + 1), TItIndex::Entry{});
      });
  if (status != kStatusOk) return output;
  writer_.PlaceEntry(index_);
  if (scan.totalIntensity > header_.largestIntensity)
    header_.largestIntensity = scan.totalIntensity;
  status = writer_.Put(output);
  // The last announced scan completes the run at once. Dropped points are reported only
  // afterwards, so they do not keep the header and the index from being written.
  if (status == kStatusOk && writer_.RunEnds()) status = CompleteRun(output);
  // A scan stored without some of its points keeps its place in the run, and its answer says so.
  if (status == kStatusOk && writer_.pointsDropped()) status = kStatusWriteFailure;
  return output;
}

std::int16_t TItMSFile::FinishWriting(std::ostream& output) {
  // This completes a run that the writer still holds open, such as one that stops before its
  // announced count.
  return writer_.WantsCompletion() ? CompleteRun(output) : std::int16_t{kStatusOk};
}

// The header and the index state the scans written, the index with its end entry.
std::int16_t TItMSFile::CompleteRun(std::ostream& output) {
  // The count written replaces the announced one before the header is formatted: with 10 announced
  // and 7 written, the header states 7.
  header_.scanCount = writer_.written();
  char bytes[kItHeaderSize];
  header_.Format(bytes, vendor::LocalNow());
  return writer_.Complete(output, bytes, sizeof bytes, index_, kItIndexEntrySize);
}

}  // namespace dorax
