// Reading Kratos Mach3 runs through the stream operations of the core.
#include "datafiles/vendors/kratos_mach3/mach3_ms_file.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/scan_points.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/vendors/common/run_records.h"
#include "datafiles/vendors/common/run_requests.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace dorax {

namespace {

// These slots index both the input streams and the paths of the companions. Slots 2 and 3 are
// alternatives, and the exact masses win when both are present.
constexpr int kStatsSlot = 1;
constexpr int kExactSlot = 2;
constexpr int kNominalSlot = 3;
constexpr int kTicSlot = 4;
// Both capacities are one less than the title and free text arrays of the run header, which leaves
// room for the closing zero.
constexpr int kTitleCapacity = 809;
constexpr int kFreeTextCapacity = 29;

}  // namespace

TMach3MSFile::TMach3MSFile() {
  SetClassName("TMach3MSFile");
}

bool TMach3MSFile::HasCompanions() const {
  // The statistics are required because they hold each scan's time and, for exact masses, where
  // its peaks lie. The TIC trace is not required, since ReadTotals can sum the scans instead.
  return Companion(kStatsSlot) != nullptr &&
         (Companion(kExactSlot) != nullptr || Companion(kNominalSlot) != nullptr);
}

std::int16_t TMach3MSFile::GetFileType() {
  return HasCompanions() ? std::int16_t{kFormatKratos} : std::int16_t{kNotADataFile};
}

// The last two 16-bit values are left as the caller has them.
std::int16_t TMach3MSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  // Kept aside because the reset below overwrites the whole structure.
  const std::int16_t limit2 = info->limit2;
  const std::int16_t limit3 = info->limit3;
  *info = FormatInfo{};
  info->limit2 = limit2;
  info->limit3 = limit3;
  info->textCapacities[0] = kTitleCapacity;
  info->textCapacities[2] = kFreeTextCapacity;
  for (int i : {12, 16, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->massPrecision = DBL_MIN;
  info->values[1] = 1;
  info->readable = 1;
  info->spectra = 1;
  return kStatusOk;
}

// Has to run before the Get methods, which rely on the status, the selected scan and the
// statistics set up here. It first completes the data of the whole run and then selects the
// requested scan.
std::istream& TMach3MSFile::BindInputStream(std::istream& input) {
  if (input.fail() || !HasCompanions()) {
    status = kStatusReadFailure;
    return input;
  }
  // Each bind reads the parts of the run not yet read whole.
  status = ReadRun(input);
  if (status != kStatusOk) return input;
  // The callback receives a scan counted from 0, the form that ReadScan and the statistics entries
  // use. GetRecord adds the first scan number back: with a first number of 5, scan 2 is reported
  // as file scan 7.
  status = run_.Select(request, vendor::ScanNumbers{header_.firstScan, scans_},
                       [&](std::size_t scan) { return ReadScan(static_cast<std::int64_t>(scan)); });
  return input;
}

// The header, the statistics and the totals, each once it has been read whole.
std::int16_t TMach3MSFile::ReadRun(std::istream& input) {
  if (header_.read == 0) {
    mainReader_.Measure(input);
    char bytes[kMach3RunHeaderSize];
    // A failed read leaves the header's read mark at 0, so the next bind tries again. A header
    // that was read but has a bad scan range keeps its failure status, and later binds return it
    // without reading.
    if (mainReader_.Read(input, 0, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
    header_.Parse(bytes);
    scans_ = header_.status == kStatusOk ? header_.ScanCount() : 0;
  }
  if (header_.status != kStatusOk) return header_.status;
  if (stats_ == nullptr) {
    try {
      // Built in a local pointer and stored only after a complete read, so a failure leaves stats_
      // null and the next bind starts afresh instead of using half-filled entries.
      auto stats = std::make_unique<TMach3StatsFile>(scans_);
      if (const std::int16_t read = stats->Read(*Companion(kStatsSlot)); read != kStatusOk)
        return read;
      stats_ = std::move(stats);
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
  }
  // Totals come last because both ways of getting them need the statistics entries.
  if (!totalsKnown_) return ReadTotals();
  return kStatusOk;
}

// From ".tic" when there is one; else every scan is read and its kept abundances summed. A scan
// that cannot be read counts 0 and fails only its own requests.
std::int16_t TMach3MSFile::ReadTotals() {
  if (std::istream* tic = Companion(kTicSlot)) {
    if (tic_ == nullptr) tic_ = std::make_unique<TMach3TICFile>(stats_->entries);
    if (const std::int16_t read = tic_->Read(*tic); read != kStatusOk) return read;
    lowestTotal_ = tic_->lowest;
    highestTotal_ = tic_->highest;
  } else {
    for (std::size_t scan = 0; scan < stats_->entries.size(); ++scan) {
      const std::int16_t read = ReadScan(static_cast<std::int64_t>(scan));
      // Running out of memory says nothing about the scan, so it ends the pass with totalsKnown_
      // still false and a later bind repeats it. Other failures are put down to the scan itself.
      if (read == kStatusNoMemory) return read;
      const std::uint64_t sum = read == kStatusOk ? Points().sum : 0;
      stats_->entries[scan].totalIon = sum;
      // An unreadable scan has total 0 but stays out of the range: totals of 50, unreadable and 80
      // give 50 to 80, not 0 to 80.
      if (read != kStatusOk) continue;
      lowestTotal_ = std::min(lowestTotal_, static_cast<double>(sum));
      highestTotal_ = std::max(highestTotal_, static_cast<double>(sum));
    }
  }
  totalsKnown_ = true;
  return kStatusOk;
}

std::int16_t TMach3MSFile::ReadScan(std::int64_t scan) {
  // A read failure is held as well, so asking again for the same scan returns its status without
  // another read.
  if (scan == held_) return Points().status;
  // Cleared before the buffers are touched. If an allocation throws, no scan is then taken to be
  // held while the points are incomplete.
  held_ = -1;
  std::int16_t read = kStatusOk;
  try {
    if (std::istream* exact = Companion(kExactSlot)) {
      if (exact_ == nullptr) exact_ = std::make_unique<TMach3ExactScan>();
      exactReader_.Measure(*exact);
      read = exact_->Read(*exact, exactReader_, stats_->entries[static_cast<std::size_t>(scan)]);
    } else {
      std::istream* nominal = Companion(kNominalSlot);
      // Made only after ReadRun has parsed the header, from which it takes the mass range.
      if (nominal_ == nullptr) nominal_ = std::make_unique<TMach3NominalScan>(header_);
      nominalReader_.Measure(*nominal);
      read = nominal_->Read(*nominal, nominalReader_, scan);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  held_ = scan;
  return read;
}

const TMach3ScanPoints& TMach3MSFile::Points() const {
  // Needs an earlier ReadScan that created one of the two readers; before that there is nothing to
  // refer to.
  if (exact_ != nullptr) return *exact_;
  return *nominal_;
}

// Times are stored in milliseconds; relative times count from the lowest stored one.
double TMach3MSFile::Origin() const {
  return request->relativeTime != 0 ? stats_->lowestTime : 0;
}

ScanRecord& TMach3MSFile::GetRecord(ScanRecord& record) {
  // On failure the caller's record stays untouched, whereas GetHeaderInfo clears the header before
  // it looks at the status.
  if (status != kStatusOk) return record;
  record = ScanRecord{};
  const TMach3StatsFile::Entry& entry = stats_->entries[run_.current()];
  const double d = time_unit_divisor(request->timeUnit);
  // Only this time is relative: a scan at 5000 ms in a run starting at 1200 ms gives 3800 before
  // the division, while the absolute time below starts from 5000.
  record.time = (entry.time - Origin()) / d;
  record.absoluteTime = entry.time / d;
  record.scanNumber = request->number;
  record.fileScanNumber = static_cast<std::int32_t>(header_.firstScan + run_.current());
  record.totalIntensity = static_cast<double>(entry.totalIon);
  const TMach3ScanPoints& points = Points();
  FillScanPoints(record, points);
  vendor::FillUnitMassScanDefaults(record);
  // Set after the unit-mass defaults so that the value for exact masses is the one that stands.
  if (exact_ != nullptr) record.massPrecision = DBL_MIN;
  return record;
}

SignalPoint& TMach3MSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  const TMach3StatsFile::Entry& entry = stats_->entries[run_.current()];
  const double total = static_cast<double>(entry.totalIon);
  // A signal request needs only the total, and its bind reads no points. The points held may
  // belong to another scan, so none are passed on.
  if (request->operation == kOperationSignal) {
    status =
        vendor::FillScanSignal(point, *request, entry.time, Origin(), total, nullptr, nullptr, 0);
    return point;
  }
  const TMach3ScanPoints& points = Points();
  status = vendor::FillScanSignal(point, *request, entry.time, Origin(), total, points);
  return point;
}

HeaderInfo& TMach3MSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double t0 = stats_->lowestTime;
  const double t1 = stats_->highestTime;
  vendor::FillRunTimes(header, *request, t0, t1);
  // The range spans the scans' total ion currents, not their times.
  header.rangeLow = lowestTotal_;
  header.rangeHigh = highestTotal_;
  header.fileFirstScan = static_cast<std::int32_t>(header_.firstScan);
  header.scanRate = vendor::ScanRate(scans_, t0, t1);
  vendor::FillScanNumbers(header, *request, header_.firstScan, header_.lastScan,
                          static_cast<std::uint32_t>(scans_));
  // The texts, the channel list and the source path are pointers into this object, so the header
  // must not be used after the object is gone.
  header.dateText = dateText;
  header.title = header_.title;
  header.miscText = header_.freeText;
  header.formatId = kFormatKratos;
  header.channels = channels_;
  header.channelSource = paths[kStatsSlot].data();
  vendor::FillSpectraHeaderDefaults(header);
  header.massLow = header_.lowMass;
  header.massHigh = header_.highMass;
  return header;
}

}  // namespace dorax
