// Reading Inficon runs through the stream operations of the core.
#include "datafiles/vendors/inficon/hap_file.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/scan_points.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// Serves an Inficon run from two streams: the data file with its header and scan records, and the
// index that locates each record. BindInputStream opens both once through run_, then has LoadScan
// decode the requested scan into entry_. The getters combine that entry with the index entry of
// run_.current(), so they depend on a bind that left status at kStatusOk. Stored times are turned
// into milliseconds here, and only GetRecord divides them by the request's time unit itself.
constexpr int kIndexSlot = 1;         // the companion slot of the ".idx" index
constexpr double kHapMassStep = 0.1;  // masses are stored in tenths
constexpr double kTimeStep = 10;      // milliseconds of one stored time unit
constexpr std::int16_t kHapLimitWord = 255;
constexpr double kHapLimit = 100.0;

}  // namespace

THapMSFile::THapMSFile() {
  SetClassName("THapFile");
}

// Open does not refuse a wrong mark, so this answer is where it shows. Before a header is parsed
// the format is taken to be Inficon.
std::int16_t THapMSFile::GetFileType() {
  return header_.parsed != 0 && header_.mark != kHapMark ? std::int16_t{kNotADataFile}
                                                         : std::int16_t{kFormatInficon};
}

std::int16_t THapMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  info->textCapacities[0] = 128;
  for (int i : {12, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = kHapMassStep;
  info->values[1] = 1;
  info->limitWord = kHapLimitWord;
  // The pointer stays valid after the return because the constant has static storage.
  info->limitValue = &kHapLimit;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// A run without its index cannot be read at all.
std::istream& THapMSFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  std::istream* index_input = inputs[kIndexSlot];
  // Without its index the run is not opened: a later bind that has it still can.
  if (!run_.opened() && (index_input == nullptr || index_input->fail())) {
    status = kStatusReadFailure;
    return input;
  }
  // The scans count from 1 whatever the request says.
  status = run_.Bind(
      request, [&] { return Open(input, *index_input); },
      [&] {
        return vendor::ScanNumbers{1, index_.scanCount};
      },
      [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

// The header, then the whole index in one read, its records checked against the data file.
std::int16_t THapMSFile::Open(std::istream& input, std::istream& index_input) {
  // The size measured here is also the bound against which the index checks its record positions.
  data_.Measure(input);
  std::vector<char> bytes;
  if (data_.Read(input, 0, kHapHeaderSize, bytes) != kStatusOk) return kStatusReadFailure;
  header_.Parse(bytes.data());
  vendor::BoundedReader reader;
  reader.Measure(index_input);
  // An index shorter than one 12-byte entry describes no scan, so it is refused before anything is
  // allocated for it.
  if (reader.size() < kHapIndexEntrySize) return index_.status = kStatusReadFailure;
  const auto size = static_cast<std::size_t>(reader.size());
  if (const std::int16_t read = reader.Read(index_input, 0, size, bytes); read != kStatusOk)
    return index_.status = read;
  // Parse allocates an entry per scan; running out of memory there becomes a status instead of an
  // exception leaving the bind.
  try {
    index_.Parse(bytes.data(), size, data_.size());
  } catch (const std::bad_alloc&) {
    return index_.status = kStatusNoMemory;
  }
  if (index_.status != kStatusOk) return index_.status;
  // The last scan is at scanCount - 1, not at the back of entries, whose extra element holds only
  // an end position and a time of 0. A stored time of 150 gives 1500 ms.
  header_.firstTime = index_.entries.front().time * kTimeStep;
  header_.lastTime = index_.entries[index_.scanCount - 1].time * kTimeStep;
  header_.scanRate = vendor::ScanRate(index_.scanCount, header_.firstTime, header_.lastTime);
  return kStatusOk;
}

// Reads the record into bytes_ at the position and length from the index, then decodes it into
// entry_. Parse has already checked that the record lies inside the data file. A failed read
// returns before Decode, so the entry is not filled from it.
std::int16_t THapMSFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.Keep(scan, [&] {
    if (const std::int16_t read =
            data_.Read(input, index_.entries[scan].position, index_.RecordLength(scan), bytes_);
        read != kStatusOk)
      return read;
    return entry_.Decode(bytes_.data(), bytes_.size());
  });
}

double THapMSFile::RequestTime(std::size_t scan) const {
  const double time = index_.entries[scan].time * kTimeStep;
  return request->relativeTime != 0 ? time - header_.firstTime : time;
}

// The absolute time is relative as well when the request asks for relative times.
ScanRecord& THapMSFile::GetRecord(ScanRecord& record) {
  // After a failed bind the caller's record is left as it was, whereas GetHeaderInfo clears its
  // header first.
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const double time = RequestTime(run_.current()) / time_unit_divisor(request->timeUnit);
  record.time = time;
  record.absoluteTime = time;
  record.scanNumber = request->number;
  record.fileScanNumber = request->number;
  // The total comes from the index, not from a sum over the decoded points.
  record.totalIntensity = index_.entries[run_.current()].intensity;
  FillScanPoints(record, entry_);
  record.flagCount = entry_.flagCount;
  // The flags still belong to entry_: decoding another scan changes or clears them. A scan without
  // flagged points gives null.
  record.flags = entry_.flags.empty() ? nullptr : entry_.flags.data();
  vendor::FillUnitMassScanDefaults(record);
  record.massPrecision = kHapMassStep;
  return record;
}

SignalPoint& THapMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const THapIndex::Entry& entry = index_.entries[run_.current()];
  status = vendor::FillScanSignal(point, *request, entry.time * kTimeStep, header_.firstTime,
                                  entry.intensity, entry_);
  return point;
}

HeaderInfo& THapMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  vendor::FillRunTimes(header, *request, header_.firstTime, header_.lastTime);
  header.rangeLow = index_.lowestIntensity;
  header.rangeHigh = index_.highestIntensity;
  header.fileFirstScan = 1;
  header.scanRate = header_.scanRate;
  const auto count = static_cast<std::int32_t>(index_.scanCount);
  header.firstScan = 1;
  header.lastScan = count;
  header.scanCount = count;
  // Eight characters of date, a space, eight of time and the terminator fill the 18 bytes exactly.
  // The header points to this member, so the text lives as long as the file object.
  std::snprintf(dateAndTime_, sizeof dateAndTime_, "%s %s", header_.dateText, header_.timeText);
  header.dateText = dateAndTime_;
  header.title = header_.title;
  header.formatId = kFormatInficon;
  header.channels = header_.channels;
  header.channelSource = paths[kIndexSlot].data();
  vendor::FillSpectraHeaderDefaults(header);
  header.massLow = header_.lowMass;
  // The file stores the width of the mass range, not its upper end: a low mass of 10 and a span of
  // 290 give 300.
  header.massHigh = static_cast<double>(header_.lowMass) + header_.massSpan;
  return header;
}

}  // namespace dorax
