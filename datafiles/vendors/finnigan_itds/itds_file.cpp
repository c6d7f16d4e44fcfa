// Reading and writing Finnigan ITDS runs through the stream operations of the core.
#include "datafiles/vendors/finnigan_itds/itds_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/field_text.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

std::uint16_t RoundedMass(double mass) {
  if (!(mass > 0)) return 0;
  return static_cast<std::uint16_t>(std::min(std::floor(mass + 0.5), 65535.0));
}

}  // namespace

TItMSFile::TItMSFile() {
  SetClassName("TItMSFile");
}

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
  if (input.fail()) return input;
  if (!opened_) {
    openStatus_ = Open(input);
    opened_ = true;
  }
  status = openStatus_;
  if (status != kStatusOk || request == nullptr || request->operation <= kOperationHeader)
    return input;
  status = vendor::RequestedScan(*request, header_.firstScan, header_.scanCount, &current_);
  if (status != kStatusOk) return input;
  if (request->operation != kOperationSignal) status = LoadScan(input, current_);
  return input;
}

std::int16_t TItMSFile::Open(std::istream& input) {
  reader_.Measure(input);
  char bytes[kItHeaderSize];
  if (reader_.Read(input, 0, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
  header_.Parse(bytes);
  if (header_.status != kStatusOk) return header_.status;
  return ReadIndex(input);
}

// Files written here add an entry that marks the end of the last scan; without it the last scan
// runs to the end of the file.
std::int16_t TItMSFile::ReadIndex(std::istream& input) {
  const std::int64_t count = header_.scanCount;
  if (count < 0 || !reader_.HoldsEntries(header_.indexPosition, count, kItIndexEntrySize))
    return kStatusReadFailure;
  const bool end_entry = header_.indexLength >= (count + 1) * kItIndexEntrySize &&
                         reader_.HoldsEntries(header_.indexPosition, count + 1, kItIndexEntrySize);
  const auto entries = static_cast<std::size_t>(count + (end_entry ? 1 : 0));
  std::vector<char> bytes;
  try {
    index_.entries.resize(entries);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  if (const std::int16_t read =
          reader_.Read(input, header_.indexPosition, entries * kItIndexEntrySize, bytes);
      read != kStatusOk)
    return read;
  index_.Parse(bytes.data(), static_cast<std::size_t>(count));
  endOfScans_ = reader_.size();
  if (end_entry) {
    const std::int64_t end = vendor::WordOrderedU32(bytes.data() + count * kItIndexEntrySize);
    if (count == 0 || (end >= index_.entries[count - 1].position && end <= reader_.size()))
      endOfScans_ = end;
  }
  index_.entries.resize(static_cast<std::size_t>(count));
  return kStatusOk;
}

// The scan is read whole: from its entry's position to the next entry's (or the end of the
// scans), which must lie inside the file.
std::int16_t TItMSFile::LoadScan(std::istream& input, std::size_t scan) {
  if (static_cast<std::int64_t>(scan) == loaded_) return kStatusOk;
  loaded_ = -1;
  const TItIndex::Entry& entry = index_.entries[scan];
  const std::int64_t start = entry.position;
  const std::int64_t end =
      scan + 1 < index_.entries.size() ? index_.entries[scan + 1].position : endOfScans_;
  if (end < start) return kStatusReadFailure;
  const auto length = static_cast<std::size_t>(end - start);
  if (const std::int16_t read = reader_.Read(input, start, length, bytes_); read != kStatusOk)
    return read;
  const std::int16_t decoded =
      entry_.Decode(bytes_.data(), length, header_.prefixLength, entry.highMass);
  if (decoded == kStatusOk) loaded_ = static_cast<std::int64_t>(scan);
  return decoded;
}

ScanRecord& TItMSFile::GetRecord(ScanRecord& record) {
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const TItIndex::Entry& entry = index_.entries[current_];
  const double d = time_unit_divisor(request->timeUnit);
  const double origin = request->relativeTime != 0 ? index_.entries[0].time : 0;
  record.time = (entry.time - origin) / d;
  record.absoluteTime = entry.time / d;
  record.scanNumber = request->number;
  record.fileScanNumber = static_cast<std::int32_t>(current_ + header_.firstScan);
  record.totalIntensity = entry.intensity;
  record.pointCount = entry_.pointCount;
  record.lowMass = entry.lowMass;
  record.highMass = entry.highMass;
  record.basePeakMass = entry_.basePeakMass;
  record.basePeakIntensity = entry_.basePeakAbundance;
  record.masses = entry_.masses.data();
  record.abundances = entry_.abundances.data();
  vendor::FillUnitMassScanDefaults(record);
  return record;
}

SignalPoint& TItMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TItIndex::Entry& entry = index_.entries[current_];
  status =
      vendor::FillScanSignal(point, *request, entry.time, index_.entries[0].time, entry.intensity,
                             entry_.masses.data(), entry_.abundances.data(), entry_.pointCount);
  return point;
}

HeaderInfo& TItMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const bool any = !index_.entries.empty();
  const double t0 = any ? index_.entries.front().time : 0;
  const double t1 = any ? index_.entries.back().time : 0;
  vendor::FillRunTimes(header, *request, t0, t1);
  header.rangeLow = any ? index_.lowestIntensity : 0;
  header.rangeHigh = header_.largestIntensity;
  header.fileFirstScan = static_cast<std::int32_t>(header_.firstScan);
  header.scanRate = vendor::ScanRate(header_.scanCount, t0, t1);
  const auto count = static_cast<std::int32_t>(header_.scanCount);
  header.firstScan = request->numberFromOne != 0 ? 1 : static_cast<std::int32_t>(header_.firstScan);
  header.lastScan =
      request->numberFromOne != 0 ? count : static_cast<std::int32_t>(header_.lastScan);
  header.scanCount = count;
  header.title = header_.title;
  header.dateText = header_.dateText;
  header.extraCount = static_cast<std::int16_t>(header_.extraCount);
  header.formatId = kFormatItds;
  vendor::FillSpectraHeaderDefaults(header);
  return header;
}

HeaderInfo& TItMSFile::SetHeaderInfo(HeaderInfo& header) {
  TakeText(header.title, header_.title);
  header_.firstScan = static_cast<std::uint32_t>(header.firstScan);
  const std::int32_t announced = header.scanCount;  // copied out of the packed record
  announced_ = std::max(announced, 0);
  header_.scanCount = announced_;
  written_ = 0;
  complete_ = false;
  return header;
}

ScanRecord& TItMSFile::SetRecord(ScanRecord& record) {
  staged_ = record;
  hasStaged_ = true;
  signalStaged_ = false;
  return record;
}

SignalPoint& TItMSFile::SetSignal(SignalPoint& point) {
  signalStaged_ = true;
  hasStaged_ = false;
  return point;
}

// A run whose scan numbers pass what the header's 16 bits hold is refused, not clamped.
std::ostream& TItMSFile::WriteToStream(std::ostream& output) {
  const bool staged = hasStaged_;
  hasStaged_ = false;
  if (signalStaged_) {
    signalStaged_ = false;
    status = written_ > 0 ? kStatusNotImplemented : kStatusWriteFailure;
    return output;
  }
  const std::int64_t last = std::int64_t{header_.firstScan} + announced_ - 1;
  if (output.fail() || !staged || announced_ <= 0 || complete_ || written_ >= announced_ ||
      last > kItLastFileScan) {
    status = kStatusWriteFailure;
    return output;
  }
  const ScanRecord& scan = staged_;
  try {
    if (TItSpecEntry::Encode(scan, bytes_) != kStatusOk) {
      status = kStatusWriteFailure;
      return output;
    }
    if (written_ == 0) {
      header_.largestIntensity = 0;
      position_ = kItHeaderSize + (announced_ + 1) * kItIndexEntrySize;
      index_.entries.assign(static_cast<std::size_t>(announced_ + 1), TItIndex::Entry{});
      // The header and index are written at the end; their room is filled now so that the scans
      // need no seek past the end of the output.
      const std::vector<char> room(static_cast<std::size_t>(position_), '\0');
      output.seekp(0);
      output.write(room.data(), static_cast<std::streamsize>(room.size()));
    }
  } catch (const std::bad_alloc&) {
    status = kStatusNoMemory;
    return output;
  }
  if (position_ + static_cast<std::int64_t>(bytes_.size()) > 0xFFFFFFFFLL) {
    status = kStatusWriteFailure;  // beyond what a 32-bit entry position reaches
    return output;
  }
  TItIndex::Entry& entry = index_.entries[static_cast<std::size_t>(written_)];
  entry.position = static_cast<std::uint32_t>(position_);
  entry.intensity = scan.totalIntensity;
  entry.time = scan.time;
  entry.highMass = RoundedMass(scan.highMass);
  entry.lowMass = RoundedMass(scan.lowMass);
  if (scan.totalIntensity > header_.largestIntensity)
    header_.largestIntensity = scan.totalIntensity;
  // The scans follow one another, so the stream already stands where this one goes.
  output.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  if (!output) {
    status = kStatusWriteFailure;
    return output;
  }
  position_ += static_cast<std::int64_t>(bytes_.size());
  ++written_;
  status = kStatusOk;
  if (scan.lowMass > scan.highMass || written_ == announced_) status = CompleteRun(output);
  return output;
}

std::int16_t TItMSFile::FinishWriting(std::ostream& output) {
  if (written_ == 0 || complete_) return kStatusOk;
  return CompleteRun(output);
}

// The header and the index state the scans written, the index with its end entry.
std::int16_t TItMSFile::CompleteRun(std::ostream& output) {
  header_.scanCount = written_;
  char bytes[kItHeaderSize];
  header_.Format(bytes, vendor::LocalNow());
  TItIndex::Entry& end = index_.entries[static_cast<std::size_t>(written_)];
  end = TItIndex::Entry{};
  end.position = static_cast<std::uint32_t>(position_);
  const auto entries = static_cast<std::size_t>(written_ + 1);
  std::vector<char> index(entries * kItIndexEntrySize);
  index_.Format(index.data(), entries);
  output.seekp(0);
  output.write(bytes, sizeof bytes);
  output.seekp(kItHeaderSize);
  output.write(index.data(), static_cast<std::streamsize>(index.size()));
  complete_ = true;
  return output ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
