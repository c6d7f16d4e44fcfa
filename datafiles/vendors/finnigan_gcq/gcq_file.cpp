// Reading and writing Finnigan GCQ runs through the stream operations of the core.
#include "datafiles/vendors/finnigan_gcq/gcq_file.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/field_text.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/date_stamp.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// Ties the header, the scan index and the scan decoder of a run to the core's stream calls. For
// reading, BindInputStream fills header_, index_ and entry_ and leaves a status, and the record,
// signal and header getters then answer from that state without touching a stream. For writing,
// the setters store header texts or stage a scan, WriteToStream puts out the staged scan and keeps
// the run's totals, and CompleteRun adds the header and index. Both directions share header_ and
// index_.
constexpr double kGcqMassLimit = 10000.0;  // the largest mass the format info states

}  // namespace

TGCQFile::TGCQFile() {
  SetClassName("TGCQFile");
}

// The format word starts at 0, so an object that has read nothing yet already answers with the GCQ
// id.
std::int16_t TGCQFile::GetFileType() {
  return header_.formatWord != 0 ? std::int16_t{kNotADataFile} : std::int16_t{kFormatGcq};
}

std::int16_t TGCQFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  // These are the stored field sizes, 64, 20 and 44 characters, without the terminating null that
  // the header's arrays make room for.
  info->textCapacities[0] = kGcqTitleSize;
  info->textCapacities[1] = kGcqOperatorSize;
  info->textCapacities[5] = kGcqMiscSize;
  for (int i : {12, 16, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = 1.0;
  info->limitWord = 255;
  // The info keeps a pointer, so the value has to be a constant that outlives this call.
  info->limitValue = &kGcqMassLimit;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& TGCQFile::BindInputStream(std::istream& input) {
  // A stream that has already failed goes back untouched, and status keeps the value of the
  // previous call.
  if (input.fail()) return input;
  status = run_.Bind(input, request, header_, kGcqHeaderSize, index_, kGcqIndexEntrySize,
                     [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

std::int16_t TGCQFile::LoadScan(std::istream& input, std::size_t scan) {
  // Decoding depends on the header's prefix length and mass divisor, so the header must be parsed
  // before a scan is loaded. The points stay in entry_ for the getters.
  return run_.LoadScan(input, index_.entries, scan, [&](const char* data, std::size_t size) {
    return entry_.Decode(data, size, header_.prefixLength, header_.massDivisor);
  });
}

ScanRecord& TGCQFile::GetRecord(ScanRecord& record) {
  if (status != kStatusOk) return record;
  // The status check has to come first, because the index is accessed without a bounds check.
  const TGCQIndex::Entry& entry = index_.entries[run_.current()];
  vendor::FillIndexedScanRecord(record, *request, entry, index_.entries[0].time, entry_);
  // The decoded points give the range with its fractions, where the index holds whole 16-bit
  // masses.
  record.lowMass = entry_.lowMass;
  record.highMass = entry_.highMass;
  return record;
}

SignalPoint& TGCQFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TGCQIndex::Entry& entry = index_.entries[run_.current()];
  // The outcome replaces status, which is how a bad mass window gets reported. The index's
  // intensity goes along with the points for a window that asks for the scan's total.
  status = vendor::FillScanSignal(point, *request, entry.time, index_.entries[0].time,
                                  entry.intensity, entry_);
  return point;
}

HeaderInfo& TGCQFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const bool any = !index_.entries.empty();
  // Without entries the lowest time and intensity still hold DBL_MAX, so an empty run reports 0
  // for them. The highest intensity starts at 0 and needs no such guard.
  const double t0 = any ? index_.lowestTime : 0;
  const double t1 = any ? index_.highestTime : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestIntensity : 0;
  header.rangeHigh = index_.highestIntensity;
  header.fileFirstScan = static_cast<std::int32_t>(header_.firstScan);
  header.scanRate = vendor::ScanRate(header_.scanCount, t0, t1);
  vendor::FillScanNumbers(header, *request, header_.firstScan, header_.lastScan, header_.scanCount);
  header.title = header_.title;
  header.operatorName = header_.operatorName;
  header.miscText = header_.miscText;
  header.dateText = header_.dateText;
  header.extraCount = static_cast<std::int16_t>(header_.extraCount);
  header.formatId = kFormatGcq;
  vendor::FillSpectraHeaderDefaults(header);
  return header;
}

HeaderInfo& TGCQFile::SetHeaderInfo(HeaderInfo& header) {
  TakeText(header.title, header_.title);
  TakeText(header.operatorName, header_.operatorName);
  TakeText(header.miscText, header_.miscText);
  header_.firstScan = static_cast<std::uint32_t>(header.firstScan);
  // The announced count is provisional: CompleteRun replaces it with the number of scans written.
  header_.scanCount = writer_.Announce(header.scanCount);
  return header;
}

ScanRecord& TGCQFile::SetRecord(ScanRecord& record) {
  writer_.StageRecord(record);
  return record;
}

SignalPoint& TGCQFile::SetSignal(SignalPoint& point) {
  writer_.StageSignal();
  return point;
}

std::ostream& TGCQFile::WriteToStream(std::ostream& output) {
  const ScanRecord& scan = writer_.staged();
  status = writer_.Prepare(
      output, false, kGcqHeaderSize, kGcqIndexEntrySize, TGCQSpecEntry::Encode, [&] {
        header_.firstTime = scan.time;
        header_.largestIntensity = 0;
        // One entry more than announced leaves room for the end entry: 10 scans take 11 entries.
        index_.entries.assign(static_cast<std::size_t>(writer_.announced() + 1),
                              TGCQIndex::Entry{});
      });
  if (status != kStatusOk) return output;
  // Read before Put, the count serves as this scan's zero-based place. With a first scan of 7 and
  // two scans written, a new maximum is recorded as scan 9.
  const std::int64_t written = writer_.written();
  writer_.PlaceEntry(index_);
  // The comparison is strict, so the earliest of several equal maxima keeps its number.
  if (scan.totalIntensity > header_.largestIntensity) {
    header_.largestIntensity = scan.totalIntensity;
    header_.largestScan = header_.firstScan + static_cast<std::uint32_t>(written);
  }
  status = writer_.Put(output);
  if (status != kStatusOk) return output;
  // Set only after the scan was put out, and before the run can be completed, since the header
  // written there carries this time.
  header_.lastTime = scan.time;
  if (writer_.RunEnds()) status = CompleteRun(output);
  // A scan stored without some of its points keeps its place in the run, and its answer says so.
  if (status == kStatusOk && writer_.pointsDropped()) status = kStatusWriteFailure;
  return output;
}

std::int16_t TGCQFile::FinishWriting(std::ostream& output) {
  return writer_.WantsCompletion() ? CompleteRun(output) : std::int16_t{kStatusOk};
}

// The header and the index state the scans written, the index with its end entry.
std::int16_t TGCQFile::CompleteRun(std::ostream& output) {
  // Format derives the last scan number and the index length from this count, so it must be
  // corrected first. Four scans written out of ten announced give 4.
  header_.scanCount = writer_.written();
  char bytes[kGcqHeaderSize];
  // The date stamp is the local time of completion, not of the first scan.
  header_.Format(bytes, vendor::LocalNow());
  return writer_.Complete(output, bytes, sizeof bytes, index_, kGcqIndexEntrySize);
}

}  // namespace dorax
