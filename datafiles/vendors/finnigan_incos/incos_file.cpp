// Reading Finnigan INCOS runs through the stream operations of the core.
#include "datafiles/vendors/finnigan_incos/incos_file.h"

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

// Opens a run once, then serves single scans from it. Opening parses the header, reads the index,
// derives the scan count from both, checks the scan bounds and collects a total for each scan; a
// failure in any of these steps fails the open. Later binds go through run_, which tracks the scan
// that entry_ holds, and the getters combine that scan with header_ and totals_. Both opening and
// loading read scans into the shared bytes_, so its content lasts only until the next read.
constexpr int kIndexSlot = 1;                            // the companion slot of the ".mx" index
constexpr double kIncMassStep = 1.1754943508222875e-38;  // the smallest normal float

}  // namespace

TIncFile::TIncFile() {
  SetClassName("TIncFile");
}

std::int16_t TIncFile::GetFileType() {
  return kFormatIncos;
}

std::int16_t TIncFile::GetFormatInfo(FormatInfo* info) {
  // A null target is refused before anything is written; otherwise the whole struct is reset, so
  // fields not set below keep their defaults.
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  // The lengths 50, 6, 8 and 30 equal those TIncHeader::Parse copies for the title, operator, date
  // and misc text, so they must change together.
  const std::int32_t capacities[] = {50, 6, 0, 0, 8, 30};
  std::copy(std::begin(capacities), std::end(capacities), info->textCapacities);
  info->available[8] = 10;
  for (int i : {12, 16, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = kIncMassStep;
  info->values[1] = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// A run without its index cannot be read at all.
std::istream& TIncFile::BindInputStream(std::istream& input) {
  // A failed data stream returns at once and leaves status as it was.
  if (input.fail()) return input;
  std::istream* index_input = inputs[kIndexSlot];
  // Without its index the run is not opened: a later bind that has it still can.
  if (!run_.opened() && (index_input == nullptr || index_input->fail())) {
    status = kStatusReadFailure;
    return input;
  }
  // The scan numbers are passed as a function because header_ has them only after Open has run.
  status = run_.Bind(
      request, [&] { return Open(input, *index_input); },
      [&] {
        return vendor::ScanNumbers{header_.firstScan, header_.scanCount};
      },
      [&](std::size_t scan) { return LoadScan(input, scan); });
  return input;
}

std::int16_t TIncFile::Open(std::istream& input, std::istream& index_input) {
  data_.Measure(input);
  std::vector<char> bytes;
  if (data_.Read(input, 0, kIncHeaderSize, bytes) != kStatusOk) return kStatusReadFailure;
  header_.Parse(bytes.data());
  if (header_.status != kStatusOk) return header_.status;
  if (const std::int16_t read = ReadIndex(index_input); read != kStatusOk) return read;
  header_.TakeScanCount(static_cast<std::uint32_t>(index_.positions.size()));
  if (header_.status != kStatusOk) return header_.status;
  // ReadScan subtracts neighbouring positions as unsigned numbers, so this check must come before
  // BuildTotals: position 500 followed by 400 would otherwise ask for 4294967196 bytes.
  if (!index_.BoundsScans(header_.firstScan, data_.size())) return kStatusReadFailure;
  return BuildTotals(input);
}

// The whole index in one read; a count that a 32-bit position count cannot hold is refused.
std::int16_t TIncFile::ReadIndex(std::istream& index_input) {
  vendor::BoundedReader reader;
  reader.Measure(index_input);
  // The division drops an incomplete last position: 4003 bytes give 1000 positions, and fewer than
  // 4 bytes give none, which is refused.
  const std::int64_t count = reader.size() / kIncPositionSize;
  if (count == 0 || count > 0xFFFFFFFFLL) return index_.status = kStatusReadFailure;
  std::vector<char> bytes;
  const std::int16_t read =
      reader.Read(index_input, 0, static_cast<std::size_t>(count * kIncPositionSize), bytes);
  if (read != kStatusOk) return index_.status = read;
  try {
    index_.Parse(bytes.data(), static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return index_.status = kStatusNoMemory;
  }
  return kStatusOk;
}

// With stored totals each scan's own word after its end mark; else the sum of its decoded points.
std::int16_t TIncFile::BuildTotals(std::istream& input) {
  try {
    totals_.assign(header_.scanCount, 0.0);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  for (std::size_t i = 0; i < totals_.size(); ++i) {
    if (const std::int16_t read = ReadScan(input, i); read != kStatusOk) return read;
    std::int16_t taken = kStatusOk;
    if (header_.StoresTotals()) {
      taken = TIncSpecEntry::StoredTotal(bytes_.data(), bytes_.size(), &totals_[i]);
    } else {
      // entry_ serves as scratch space here and is left holding the last scan decoded, not one
      // that a request chose.
      taken = entry_.Decode(bytes_.data(), bytes_.size(), false);
      totals_[i] = entry_.total;
    }
    if (taken != kStatusOk) return taken;
  }
  // TakeScanCount has refused runs without scans, so totals_ is not empty and both iterators can
  // be read.
  const auto [low, high] = std::minmax_element(totals_.begin(), totals_.end());
  lowestTotal_ = *low;
  highestTotal_ = *high;
  return kStatusOk;
}

std::int16_t TIncFile::ReadScan(std::istream& input, std::size_t scan) {
  // Turns the index from 0 into the file's scan number: with first scan 5, index 0 spans positions
  // 4 and 5. Parse keeps firstScan at 1 or more, so k - 1 cannot fall below zero.
  const std::size_t k = header_.firstScan + scan;
  const std::uint32_t start = index_.positions[k - 1];
  return data_.Read(input, start, index_.positions[k] - start, bytes_);
}

std::int16_t TIncFile::LoadScan(std::istream& input, std::size_t scan) {
  return run_.Keep(scan, [&] {
    if (const std::int16_t read = ReadScan(input, scan); read != kStatusOk) return read;
    // With stored totals the decoded sum is replaced by the stored word, the same source
    // BuildTotals used, so entry_.total agrees with totals_.
    return entry_.Decode(bytes_.data(), bytes_.size(), header_.StoresTotals());
  });
}

ScanRecord& TIncFile::GetRecord(ScanRecord& record) {
  // After a failure the caller's record stays untouched, unlike the header in GetHeaderInfo, which
  // is cleared first.
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const double d = time_unit_divisor(request->timeUnit);
  const double offset = header_.Offset(run_.current());
  // With a scan time of 2 s and first scan 3, firstTime is 6000 ms. The second scan then lies at
  // 2000 ms relative and 8000 ms absolute, before the division by the requested unit.
  record.time = (request->relativeTime != 0 ? offset : header_.firstTime + offset) / d;
  record.absoluteTime = (header_.firstTime + offset) / d;
  record.scanNumber = request->number;
  record.fileScanNumber = entry_.scanNumber;
  record.totalIntensity = entry_.total;
  FillScanPoints(record, entry_);
  vendor::FillUnitMassScanDefaults(record);
  return record;
}

SignalPoint& TIncFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  // The total comes from totals_, not entry_, because a request for the total alone does not
  // decode its scan.
  status =
      vendor::FillScanSignal(point, *request, header_.firstTime + header_.Offset(run_.current()),
                             header_.firstTime, totals_[run_.current()], entry_);
  return point;
}

HeaderInfo& TIncFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  vendor::FillRunTimes(header, *request, header_.firstTime, header_.lastTime);
  // The range spans the scan totals collected at opening, not single abundances.
  header.rangeLow = lowestTotal_;
  header.rangeHigh = highestTotal_;
  header.fileFirstScan = header_.firstScan;
  header.scanRate = header_.scanRate;
  vendor::FillScanNumbers(header, *request, header_.firstScan, header_.lastScan, header_.scanCount);
  header.dateText = header_.dateText;
  header.title = header_.title;
  header.operatorName = header_.operatorName;
  header.miscText = header_.miscText;
  header.commentText = header_.commentText;
  header.formatId = kFormatIncos;
  header.channels = header_.channels;
  header.channelSource = paths[kIndexSlot].data();
  vendor::FillSpectraHeaderDefaults(header);
  header.massLow = header_.lowMass;
  header.massHigh = header_.highMass;
  return header;
}

}  // namespace dorax
