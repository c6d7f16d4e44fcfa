// The algorithms the two Saturn classes share over their bindings and record layouts.
#include "datafiles/vendors/varian_saturn/saturn_file.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <ctime>
#include <new>

#include "datafiles/core/point_arrays.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/run_requests.h"
#include "platform/win32_file.h"

namespace dorax::saturn {

namespace {

// Runs the reading and writing of Saturn data for both classes, leaving library calls and byte
// layouts to their overrides. Reading opens a section, then loads an index once: the acquisition
// values and a chromatogram for each segment, from which headers and signals are answered, while
// records and ion signals fetch the scan itself. Writing creates the file, takes the announced
// scan range from the header, then adds scans one by one and stores the run's summary records when
// the announced count is reached or at closing. A failed binding or index load stays in the status
// and stops later calls.
constexpr const char* kSectionName = "MSData";
constexpr std::int32_t kReadMode = 0;
constexpr std::int32_t kWriteMode = 1;
constexpr double kMinuteMs = 60000.0;

// The C library's local date text of `seconds` without its line end.
void DateText(std::int32_t seconds, char* out) {
  // Leaves an empty text if the time cannot be converted.
  out[0] = '\0';
  const std::time_t time = seconds;
  const std::tm* local = std::localtime(&time);
  if (local == nullptr) return;
  // The 24 characters of the C library's date text: "Wed Jun 30 21:49:08 1993".
  const std::size_t length = std::strftime(out, kDateTextCapacity, "%a %b %e %H:%M:%S %Y", local);
  // The text function returns 0 when the result does not fit and leaves the buffer undefined;
  // ending it here makes it an empty text.
  out[length] = '\0';
  if (length > 0 && (out[length - 1] < '0' || out[length - 1] > '9')) out[length - 1] = '\0';
}

std::int32_t NowSeconds() {
  return static_cast<std::int32_t>(std::time(nullptr));
}

}  // namespace

// An object whose functions were not bound starts with a failure status, which the open, load and
// write methods test before they call the library.
TSaturnFile::TSaturnFile(const char* class_name, bool bound, const CommonFunctions& common)
    : common_(common) {
  SetClassName(class_name);
  status = bound ? kStatusOk : kStatusReadFailure;
}

// Chromatograms exist only where the functions were bound, and a later failed binding keeps them.
TSaturnFile::~TSaturnFile() {
  FreeChromatograms();
  delete[] masses_;
  delete[] abundances_;
}

// Gives each buffer back to the library that made it. Entries without one, left by an index load
// that stopped early, are skipped, and clearing the list makes a second call harmless.
void TSaturnFile::FreeChromatograms() {
  for (const Chromatogram& chromatogram : chromatograms_)
    if (chromatogram.bytes != nullptr) common_.freeChrom(const_cast<char*>(chromatogram.bytes));
  chromatograms_.clear();
}

std::int16_t TSaturnFile::GetFormatInfo(FormatInfo* info) {
  *info = FormatInfo{};
  info->available[12] = 1;
  info->available[16] = 1;
  info->available[17] = 1;
  info->limit1 = 1;
  info->massPrecision = 1.0;
  info->values[1] = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// The failure is returned but not stored; LoadIndex stores it later when it finds no section.
std::int16_t TSaturnFile::OpenRead(const char* path) {
  if (status != kStatusOk) return status;
  section_ = OpenSection(path, kReadMode);
  return section_ == 0 ? kStatusReadFailure : kStatusOk;
}

std::int16_t TSaturnFile::CloseRead() {
  if (status != kStatusOk) return status;
  if (section_ == 0) return kStatusOk;
  // A failed close counts only for the class that reports it, and section_ then keeps its value.
  // Otherwise the answer is ignored and the section is forgotten.
  if (common_.closeAcquSection(section_) != 0 && ReportsCloseFailure()) return kStatusReadFailure;
  section_ = 0;
  return kStatusOk;
}

// Gathers everything that does not need single scans, once per object. Any failure is kept in
// status, so the next call returns it without asking the library again.
std::int16_t TSaturnFile::LoadIndex() {
  if (indexLoaded_) return status;
  if (section_ == 0) status = kStatusReadFailure;
  if (status != kStatusOk) return status;
  // Each minimum starts at the largest double and each maximum at the lowest, so the first segment
  // and the first total replace them.
  startMinutes_ = DBL_MAX;
  lowTic_ = DBL_MAX;
  endMinutes_ = -DBL_MAX;
  highTic_ = -DBL_MAX;
  if (GetAcquisition(&acquisition_) != 0 || acquisition_.kind != kReadableKind) {
    status = kStatusReadFailure;
    return status;
  }
  DateText(acquisition_.startTime, date_);
  FreeChromatograms();
  // All entries exist before the first is filled, so buffers obtained before a failure are already
  // in the list and get freed.
  chromatograms_.assign(acquisition_.segmentCount, Chromatogram{});
  for (std::uint32_t s = 1; s <= acquisition_.segmentCount; ++s) {
    SegmentValues segment;
    Chromatogram& chromatogram = chromatograms_[s - 1];
    // The order matters: GetSegment supplies the scan range that GetChromatogram asks for, and the
    // buffer is read only after both its point count and its address have been tested.
    if (GetSegment(s, &segment) != 0 ||
        (chromatogram.points = GetChromatogram(segment, &chromatogram.bytes)) <= 0 ||
        chromatogram.bytes == nullptr) {
      status = kStatusReadFailure;
      return status;
    }
    // The buffer opens with its first and last scan numbers, 32 bits each.
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::memcpy(&first, chromatogram.bytes, sizeof first);
    std::memcpy(&last, chromatogram.bytes + sizeof first, sizeof last);
    // Only the points the library reported are read, whatever range it names.
    chromatogram.firstScan = first;
    // With first scan 1, 100 points and a last scan of 150, the last becomes 100. The sum is
    // formed in 64 bits so it cannot overflow.
    chromatogram.lastScan = static_cast<std::int32_t>(
        std::min<std::int64_t>(last, std::int64_t{first} + chromatogram.points - 1));
    startMinutes_ = std::min(startMinutes_, segment.startMinutes);
    endMinutes_ = std::max(endMinutes_, segment.endMinutes);
    for (std::int32_t i = 0; i <= chromatogram.lastScan - chromatogram.firstScan; ++i) {
      const double tic = ChromatogramTic(chromatogram.bytes, i);
      lowTic_ = std::min(lowTic_, tic);
      highTic_ = std::max(highTic_, tic);
    }
  }
  // Set only after every segment has loaded, so a partial index is not taken for a complete one.
  indexLoaded_ = true;
  return kStatusOk;
}

// Turns a request into the file's own scan number. For scans 5 to 14 the count is 10, and index 3
// gives scan 8. The count is formed in 64 bits so that extreme scan numbers cannot overflow it.
std::int16_t TSaturnFile::ScanNumber(const ReadRequest& request, std::int32_t* scan) const {
  const std::int64_t count = std::int64_t{acquisition_.lastScan} - acquisition_.firstScan + 1;
  std::size_t index = 0;
  const std::int16_t answer = vendor::RequestedScan(
      request, static_cast<std::uint32_t>(acquisition_.firstScan), count, &index);
  if (answer != kStatusOk) return answer;
  *scan = static_cast<std::int32_t>(acquisition_.firstScan + static_cast<std::int64_t>(index));
  return kStatusOk;
}

// Takes the first chromatogram whose range holds the scan, which settles the case of overlapping
// ranges; a scan in none of them gives null.
const Chromatogram* TSaturnFile::SegmentOf(std::int32_t scan) const {
  for (const Chromatogram& chromatogram : chromatograms_)
    if (scan >= chromatogram.firstScan && scan <= chromatogram.lastScan) return &chromatogram;
  return nullptr;
}

std::int16_t TSaturnFile::GetScanPoints(std::int32_t scan, ScanValues* values) {
  // Sized once from the run's highest mass and then reused, so each scan overwrites the one
  // before.
  if (pointList_.empty()) {
    try {
      pointList_.assign(ReadRoom(acquisition_.highestMass), 0);
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
  }
  if (SegmentOf(scan) == nullptr) return kStatusOutOfRange;
  if (GetScan(scan, values, pointList_.data()) != 0) return kStatusReadFailure;
  // A list that claims more points than its room was not filled by the rules: nothing is copied.
  if (PointListBytes(PointCount(pointList_.data())) > pointList_.size()) return kStatusReadFailure;
  return kStatusOk;
}

// A failed index load is stored in status, but a bad scan number is only returned, so the object
// can still answer the next request.
std::int16_t TSaturnFile::LoadRequestedScan(const ReadRequest& request, ScanValues* values) {
  if (LoadIndex() != kStatusOk) return status;
  std::int32_t scan = 0;
  const std::int16_t answer = ScanNumber(request, &scan);
  return answer == kStatusOk ? GetScanPoints(scan, values) : answer;
}

std::int16_t TSaturnFile::ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  if (LoadIndex() != kStatusOk) return status;
  *header = HeaderInfo{};
  const std::int32_t n = acquisition_.lastScan - acquisition_.firstScan + 1;
  vendor::FillRunTimes(*header, *request, startMinutes_ * kMinuteMs, endMinutes_ * kMinuteMs);
  header->rangeLow = lowTic_;
  header->rangeHigh = highTic_;
  header->fileFirstScan = acquisition_.firstScan;
  // Scans per second: 1200 scans over 10 minutes give 1200 / 60 / 10 = 2. A run with equal start
  // and end times has no rate, and the test avoids dividing by zero.
  header->scanRate =
      endMinutes_ == startMinutes_ ? -DBL_MAX : n / 60.0 / (endMinutes_ - startMinutes_);
  header->dateText = date_;
  vendor::FillScanNumbers(*header, *request, acquisition_.firstScan, acquisition_.lastScan, n);
  // Both classes put this id in the header, although the XMS class answers its own from
  // GetFileType.
  header->formatId = kFormatSaturn2000;
  header->headerCode1 = -1;
  header->vialNumber = -1;
  header->headerCode3 = -1;
  header->channelCount = 1;
  // The display range copies the run's range, so it has to follow FillRunTimes and the two total
  // limits above.
  header->displayStart = header->startTime;
  header->displayEnd = header->endTime;
  header->displayLow = header->rangeLow;
  header->displayHigh = header->rangeHigh;
  header->massLow = 1.0;
  header->massHigh = acquisition_.highestMass;
  header->reservedWord3 = -1;
  header->spectraFlag = 1;
  // Comes after the header was cleared, so the texts a class adds are kept.
  FillHeaderTexts(*header);
  return kStatusOk;
}

std::int16_t TSaturnFile::ReadRecord(ScanRecord* record, ReadRequest* request) {
  ScanValues values;
  std::int16_t answer = LoadRequestedScan(*request, &values);
  if (answer != kStatusOk) return answer;
  const std::uint32_t count = PointCount(pointList_.data());
  // The arrays grow whenever a scan holds more points than any before it.
  const unsigned needed = std::max<unsigned>(acquisition_.highestMass, count);
  // Asking for at least the highest mass sizes the arrays generously at the first scan, so later
  // scans seldom make them grow.
  if (needed > capacity_) {
    answer = static_cast<std::int16_t>(GrowPointArrays(&masses_, &abundances_, &capacity_, needed));
    if (answer != kStatusOk) return answer;
  }
  for (std::uint32_t i = 0; i < count; ++i)
    Point(pointList_.data(), i, &masses_[i], &abundances_[i]);
  const double d = time_unit_divisor(request->timeUnit);
  // Only the first of the two times is shifted. A scan at 2.5 minutes in a run starting at 0.5
  // gives 120000 ms relative and 150000 ms absolute, before the unit divisor.
  const double origin = request->relativeTime != 0 ? startMinutes_ : 0;
  *record = ScanRecord{};
  record->time = (values.minutes - origin) * kMinuteMs / d;
  record->absoluteTime = values.minutes * kMinuteMs / d;
  // The number as requested, while the next field has the number the file itself gives the scan.
  record->scanNumber = request->number;
  record->fileScanNumber = values.number;
  record->totalIntensity = values.tic;
  record->pointCount = static_cast<std::uint16_t>(count);
  record->lowMass = values.lowMass;
  record->highMass = values.highMass;
  record->basePeakMass = values.baseMass;
  record->basePeakIntensity = values.baseIntensity;
  // These arrays belong to this object, and the next ReadRecord overwrites or replaces them, so
  // the caller must use or copy them before that.
  record->masses = masses_;
  record->abundances = abundances_;
  record->reservedValue = -DBL_MAX;
  record->scanDuration = -DBL_MAX;
  record->massPrecision = MassPrecision();
  return kStatusOk;
}

// Answers from the chromatogram already in memory, without fetching the scan.
std::int16_t TSaturnFile::ReadSignal(SignalPoint* point, ReadRequest* request) {
  if (LoadIndex() != kStatusOk) return status;
  std::int32_t scan = 0;
  if (const std::int16_t answer = ScanNumber(*request, &scan); answer != kStatusOk) return answer;
  const Chromatogram* chromatogram = SegmentOf(scan);
  if (chromatogram == nullptr) return kStatusOutOfRange;
  // Chromatogram points count from 0: in one that starts at scan 101, scan 105 is point 4.
  const std::int32_t i = scan - chromatogram->firstScan;
  // Signal times are always absolute.
  point->time = ChromatogramMinutes(chromatogram->bytes, i) * kMinuteMs /
                time_unit_divisor(request->timeUnit);
  point->values[0] = ChromatogramTic(chromatogram->bytes, i);
  return kStatusOk;
}

std::int16_t TSaturnFile::ReadSEL(SignalPoint* point, ReadRequest* request) {
  ScanValues values;
  if (const std::int16_t answer = LoadRequestedScan(*request, &values); answer != kStatusOk)
    return answer;
  const std::uint32_t count = PointCount(pointList_.data());
  // Local lists are used in place of masses_ and abundances_, so a record handed out earlier keeps
  // its points.
  std::vector<double> masses(count);
  std::vector<double> intensities(count);
  for (std::uint32_t i = 0; i < count; ++i)
    Point(pointList_.data(), i, &masses[i], &intensities[i]);
  return vendor::FillScanSignal(*point, *request, values.minutes * kMinuteMs,
                                startMinutes_ * kMinuteMs, values.tic, masses.data(),
                                intensities.data(), count);
}

// Creates an empty file through the library, closes it, then opens the data section in it by name.
std::int16_t TSaturnFile::OpenWrite(const char* path) {
  if (status != kStatusOk) return kStatusWriteFailure;
  FileInfo info{};
  // The application file calls answer 0 on failure, whereas closeAcquSection answers 0 on success.
  if (common_.initAppHeader(&info, 0, 0, 0) == 0) return kStatusWriteFailure;
  std::strncpy(info.name, path, kFileNameSize - 1);
  // The copy adds no end mark when the path fills the field, so it is set here; a longer path is
  // cut.
  info.name[kFileNameSize - 1] = '\0';
  info.size = kFileInfoSize;
  const std::int32_t file =
      common_.openAppFile(info.name, &info, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  if (file == -1 || common_.closeAppFile(file) == 0) return kStatusWriteFailure;
  section_ = OpenSection(info.name, kWriteMode);
  if (section_ == 0) return kStatusWriteFailure;
  // The totals and counters start again for each run. This replaces acquisition_, so the header's
  // values must be set after opening.
  acquisition_ = NewAcquisition();
  scansWritten_ = 0;
  scansRecorded_ = 0;
  return kStatusOk;
}

std::int16_t TSaturnFile::FillHeaderInfo(HeaderInfo* header) {
  acquisition_.firstScan = header->firstScan;
  // A first scan of 1 and a count of 300 announce scan 300 as the last; WriteRecord compares its
  // progress with this range.
  acquisition_.lastScan = header->firstScan + header->scanCount - 1;
  acquisition_.startTime = NowSeconds();
  return kStatusOk;
}

// Adds one scan and updates the run's totals. The counter moves only after the library has
// accepted the scan, so a failed one leaves its number to the next.
std::int16_t TSaturnFile::WriteRecord(ScanRecord* record) {
  if (status != kStatusOk || section_ == 0) return kStatusWriteFailure;
  if (record->pointCount > 0 && (record->masses == nullptr || record->abundances == nullptr))
    return kStatusWriteFailure;
  if (scansWritten_ == 0) firstWriteTime_ = record->time;
  lastWriteTime_ = record->time;
  ScanValues values;
  // Numbers follow the order of writing from the header's first scan; the record's own number is
  // not used.
  values.number = acquisition_.firstScan + scansWritten_;
  values.minutes = record->time / kMinuteMs;
  values.tic = record->totalIntensity;
  values.highMass = record->highMass;
  values.lowMass = record->lowMass;
  values.baseMass = record->basePeakMass;
  values.baseIntensity = record->basePeakIntensity;
  const std::size_t needed = PointListBytes(record->pointCount);
  // The list grows with room for 50 points more than needed, so slightly longer scans do not
  // allocate again.
  if (needed > writeList_.size()) {
    try {
      writeList_.assign(PointListBytes(std::size_t{record->pointCount} + 50), 0);
    } catch (const std::bad_alloc&) {
      return kStatusWriteFailure;
    }
  }
  if (PutScan(values, *record, writeList_.data()) != 0) return kStatusWriteFailure;
  // The run's highest mass and highest total, as the layout stores them.
  acquisition_.highestMass =
      std::max<std::uint32_t>(acquisition_.highestMass, vendor::TruncatedU32(values.highMass));
  // The comparison is strict, so among equal totals the earliest scan stays the top one.
  if (values.tic > acquisition_.topTic) {
    acquisition_.topTic = values.tic;
    acquisition_.topScan = values.number;
  }
  ++scansWritten_;
  // The announced count is reached, so the summary records are written now. Scans added after that
  // make CloseWrite store them again.
  if (scansWritten_ == acquisition_.lastScan - acquisition_.firstScan + 1) return PutRunRecords();
  return kStatusOk;
}

// Works on a copy, because acquisition_ must keep the announced last scan that WriteRecord
// compares against.
std::int16_t TSaturnFile::PutRunRecords() {
  AcquisitionValues run = acquisition_;
  // Record times are in milliseconds and the run's in seconds: first and last scans at 0 and 90500
  // add 90 seconds.
  run.endTime =
      run.startTime + static_cast<std::int32_t>((lastWriteTime_ - firstWriteTime_) / 1000);
  // Counts the scans really written: 120 scans from scan 1 end at 120, even if 300 were announced.
  run.lastScan = run.firstScan + scansWritten_ - 1;
  SegmentValues segment;
  segment.startMinutes = firstWriteTime_ / kMinuteMs;
  segment.endMinutes = lastWriteTime_ / kMinuteMs;
  segment.firstScan = run.firstScan;
  segment.lastScan = run.lastScan;
  segment.topScan = run.topScan;
  segment.topTic = run.topTic;
  if (PutAcquisition(run) != 0 || PutSegment(segment) != 0) return kStatusWriteFailure;
  // Reached only when both records were stored, so after a failure CloseWrite tries again.
  scansRecorded_ = scansWritten_;
  return kStatusOk;
}

std::int16_t TSaturnFile::CloseWrite() {
  if (status != kStatusOk || section_ == 0) return status;
  // A run closed before its announced count gets the records of the scans it holds.
  std::int16_t answer = kStatusOk;
  if (scansWritten_ > 0 && scansRecorded_ != scansWritten_) answer = PutRunRecords();
  // The section is closed even if the records could not be stored, and either failure reaches the
  // caller.
  if (common_.closeAcquSection(section_) != 0) answer = kStatusWriteFailure;
  section_ = 0;
  return answer;
}

}  // namespace dorax::saturn
