// Reading ZezedIruz RAW folders through the stream operations of the core.
#include "datafiles/vendors/zezediruz_raw/lynx_file.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// Answers the core's requests for one run from a text header, a function table and a scan index
// that are parsed once, and from a data file that is read scan by scan. BindInputStream has to
// come first: it opens the parts, settles the current scan and sets `status`, and the three Get
// methods work from that state. Index times are in minutes and are turned into milliseconds on
// their way out. The index alone supplies scan times, totals and run ranges; the decoded scan adds
// masses and peaks.
constexpr std::size_t kDateTextLength = 35;  // date, blank and time kept

// An index entry as the shared scan-record fill takes it: time in milliseconds and the total.
struct EntryTimes {
  double time;
  double intensity;
};

}  // namespace

TLynxMSFile::TLynxMSFile() {
  SetClassName("TLynxMSFile");
}

std::int16_t TLynxMSFile::GetFileType() {
  return kFormatZezedIruz;
}

std::int16_t TLynxMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  const std::int32_t capacities[] = {120, 16, 30, 0, 0, 40};
  for (int i = 0; i < 6; ++i) info->textCapacities[i] = capacities[i];
  info->available[8] = 32;
  info->available[12] = 1;
  info->available[17] = 1;
  info->limit1 = 1;
  // The finer of the two steps the function table knows, 1/1024; a scan record carries the table's
  // own coarsest step instead.
  info->massPrecision = 1.0 / 1024;
  info->values[0] = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

std::int16_t TLynxMSFile::Open(std::istream& input) {
  header_.Parse(input);
  // Both streams are dereferenced below, so they must be present. The data slot is not tested here
  // but in ReadScan, so a run without its data file still opens and can give its header.
  if (inputs[kLynxFunctionsSlot] == nullptr || inputs[kLynxIndexSlot] == nullptr)
    return kStatusReadFailure;
  functions_.Parse(*inputs[kLynxFunctionsSlot]);
  index_.Parse(*inputs[kLynxIndexSlot]);
  // The first part that failed decides the answer: a header that cannot be read followed by a
  // table that ran out of memory gives the read failure. An index without entries counts as
  // success, which is why later code tests for an empty one.
  for (std::int16_t part : {header_.status, functions_.status, index_.status}) {
    if (part == kStatusNoMemory) return kStatusNoMemory;
    if (part != kStatusOk) return kStatusReadFailure;
  }
  return kStatusOk;
}

std::istream& TLynxMSFile::BindInputStream(std::istream& input) {
  // A stream that has already failed leaves `status` and the current scan as the previous call set
  // them.
  if (input.fail()) return input;
  // The scans count from 1 whatever the request says; only the reads that give points read the
  // scan, and it is read again each time.
  status = run_.Bind(
      request, [&] { return Open(input); },
      [&] {
        return vendor::ScanNumbers{1, static_cast<std::int64_t>(index_.entries.size())};
      },
      [&](std::size_t) -> std::int16_t {
        const std::uint16_t operation = request->operation;
        if (operation == kOperationRecord || operation == kOperationSelectedIons ||
            operation == kOperationSequentialSignal)
          return ReadScan();
        return kStatusOk;
      });
  return input;
}

// The bound is what makes both `entries[run_.current()]` and `entries.front()` valid in the
// callers; with an empty index it is false for every position.
bool TLynxMSFile::HasScan() const {
  return request != nullptr && run_.opened() && run_.current() < index_.entries.size();
}

// The scan is read against the function whose window holds its time.
std::int16_t TLynxMSFile::ReadScan() {
  if (inputs[kLynxDataSlot] == nullptr) return kStatusReadFailure;
  const rawreader::RawIndexEntry& entry = index_.entries[run_.current()];
  // FunctionAt gives null when no window holds the time, and Read turns that into a read failure.
  return scan_.Read(*inputs[kLynxDataSlot], entry, functions_.FunctionAt(entry.retention_time),
                    header_);
}

ScanRecord& TLynxMSFile::GetRecord(ScanRecord& record) {
  // Emptied before the checks, so a failed request hands back a blank record and not the caller's
  // old values.
  record = ScanRecord{};
  if (status != kStatusOk || !HasScan()) return record;
  const rawreader::RawIndexEntry& entry = index_.entries[run_.current()];
  const EntryTimes times{Milliseconds(entry.retention_time), entry.tic};
  // The second time passed is that of the first entry in file order, whereas GetHeaderInfo takes
  // the lowest time of all; the two differ when the index is not in ascending order.
  vendor::FillIndexedScanRecord(record, *request, times,
                                Milliseconds(index_.entries.front().retention_time), scan_);
  record.fileScanNumber = request->number;
  record.lowMass = scan_.lowMass;
  record.highMass = scan_.highMass;
  record.massPrecision = functions_.massPrecision;
  return record;
}

SignalPoint& TLynxMSFile::GetSignal(SignalPoint& point) {
  if (!HasScan() || !CanGivePoint(*this, point)) return point;
  const rawreader::RawIndexEntry& entry = index_.entries[run_.current()];
  // The result of the fill replaces `status`, which GetRecord and GetHeaderInfo test before they
  // give anything.
  status =
      vendor::FillScanSignal(point, *request, Milliseconds(entry.retention_time),
                             Milliseconds(index_.entries.front().retention_time), entry.tic, scan_);
  return point;
}

HeaderInfo& TLynxMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk || request == nullptr) return header;
  const bool any = !index_.entries.empty();
  // Without entries the index ranges still hold their starting extremes of plus and minus DBL_MAX,
  // so zeros are given in their place.
  const double t0 = any ? Milliseconds(index_.lowestTime) : 0;
  const double t1 = any ? Milliseconds(index_.highestTime) : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestTic : 0;
  header.rangeHigh = any ? index_.highestTic : 0;
  header.fileFirstScan = 1;
  const auto count = static_cast<std::int32_t>(index_.entries.size());
  header.scanRate = vendor::ScanRate(count, t0, t1);
  header.firstScan = 1;
  header.lastScan = count;
  header.scanCount = count;
  const std::string* date = header_.Value(kLynxAcquiredDate);
  const std::string* time = header_.Value(kLynxAcquiredTime);
  const std::string text = (date != nullptr ? *date : "") + " " + (time != nullptr ? *time : "");
  text.copy(dateText_, kDateTextLength);
  // `copy` adds no terminator. Date and time keep up to 20 characters each, 41 with the blank, so
  // the text may be cut: 20 characters put the NUL at 20, 41 put it at 35, the last element of the
  // buffer.
  dateText_[std::min(text.size(), kDateTextLength)] = '\0';
  // The header receives pointers into this object, here and for the texts and channels below, so
  // they are good only while it lives and is not parsed again. A text whose tag is absent is null.
  header.dateText = dateText_;
  header.title = header_.Text(kLynxSampleDescription);
  header.operatorName = header_.Text(kLynxSubmitter);
  header.instrumentText = header_.Text(kLynxInstrument);
  header.miscText = header_.Text(kLynxConditions);
  header.commentText = header_.Text(kLynxLaboratory);
  header.formatId = kFormatZezedIruz;
  header.channels = channels_.data();
  header.channelSource = paths[kLynxFunctionsSlot].data();
  MarkNoHeaderCodes(header);
  header.vialNumber = header_.bottleNumber;
  header.channelCount = 1;
  FillDisplayFromRun(header);
  header.spectraFlag = 1;
  return header;
}

}  // namespace dorax
