// Reading and writing ANDI mass-spectrometry files through the netCDF library.
#include "datafiles/core/netcdf/cdf_ms_file.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/header_fill.h"
#include "datafiles/core/mass_window.h"
#include "datafiles/core/netcdf/andi_text.h"
#include "datafiles/core/netcdf/netcdf_file.h"
#include "datafiles/core/notices/short_file_notice.h"
#include "datafiles/core/text_utilities.h"

namespace dorax {

namespace {

// Serves headers, scans, total signals and mass-window sums from an open netCDF file, and hands
// scans to a writer for a new one. These reads first go through Prepare, which describes the file
// and loads the scan index once; ScanIndex then turns the requested number into a zero-based
// position, and ReadScan fetches points where the index alone is not enough. Writing runs from
// FillHeaderInfo through WriteRecord to FinishWrite, with description_.defined guarding the order.
// The description, the index and the one scan_ object are shared by the reads.
constexpr std::int32_t kLargestRecordPoints = UINT16_MAX;  // points a ScanRecord can count

}  // namespace

TCDFMSFile::TCDFMSFile() {
  SetClassName("TCDFMSFile");
}

// Does not describe the file itself, so the answer is kNotADataFile until a read has done so
// through Prepare.
std::int16_t TCDFMSFile::GetFileType() {
  return description_.loaded ? AndiFileType(description_.layout) : kNotADataFile;
}

// The answer is fixed and does not depend on the open file, so it needs no Prepare.
std::int16_t TCDFMSFile::GetFormatInfo(FormatInfo* info) {
  *info = FormatInfo{};
  const std::int32_t capacities[] = {-1, -1, 0, 0, -1, -1};
  std::copy(std::begin(capacities), std::end(capacities), info->textCapacities);
  for (int i = 12; i < 18; ++i) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

// The description must succeed before the index is built, because the index takes its scan count,
// scales and layout from it. Later calls pass straight through, as both parts remember that they
// are loaded.
std::int16_t TCDFMSFile::Prepare() {
  if (const std::int16_t described = description_.Describe(ncid_); described != kStatusOk)
    return described;
  try {
    if (index_ == nullptr) index_ = std::make_unique<TCDFMSIndex>(description_);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  if (const std::int16_t loaded = index_->Load(ncid_, Classic()); loaded != kStatusOk)
    return loaded;
  // A cut file is read as its complete scans; the header's times and rate follow from them.
  if (index_->scanCount < description_.scanCount) {
    // The announced count is saved before it is overwritten. With 100 scans announced and 80
    // complete, announcedScans_ becomes 100 and scanCount 80; the next call compares 80 with 80
    // and leaves both alone.
    announcedScans_ = description_.scanCount;
    description_.scanCount = index_->scanCount;
  }
  return kStatusOk;
}

// Accepts numbers counted either from 1 or from the file's first scan number. If the file starts
// at 5, number 7 gives index 2 and number 4 gives -1, which is refused. The subtraction is done in
// 64 bits so that extreme request numbers cannot overflow.
std::int16_t TCDFMSFile::ScanIndex(const ReadRequest& request, std::int32_t* scan) {
  const std::int64_t first = request.numberFromOne ? 1 : description_.firstScanNumber;
  const std::int64_t index = std::int64_t{request.number} - first;
  // Numbers below the first fail too.
  if (index < 0 || index >= description_.scanCount) return status = kStatusOutOfRange;
  *scan = static_cast<std::int32_t>(index);
  return kStatusOk;
}

// Needs a successful Prepare, because the scan reader is built from *index_. The reader is created
// on first use and then reused for each scan. A failure is returned to the caller without being
// stored in the file's status.
std::int16_t TCDFMSFile::ReadScan(std::int32_t scan) {
  try {
    if (scan_ == nullptr) scan_ = std::make_unique<TCDFMSScan>(description_, *index_);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  return scan_->Read(ncid_, scan);
}

// The index refuses its stored total when this scan's value is missing, or for the whole file once
// it has met a negative time or total. Only then are the scan's points read and summed.
std::int16_t TCDFMSFile::ScanTotal(std::int32_t scan, double* total) {
  if (index_->StoredTotal(scan, total)) return kStatusOk;
  if (const std::int16_t read = ReadScan(scan); read != kStatusOk) return read;
  *total = scan_->sum;
  return kStatusOk;
}

// The index holds times in milliseconds, and relative times count from the first scan. With a
// divisor of 1000, a first scan at 2000 and this one at 5000 give 3 relative and 5 absolute.
double TCDFMSFile::RelativeTime(std::int32_t scan, const ReadRequest& request) const {
  const double divisor = time_unit_divisor(request.timeUnit);
  const std::vector<double>& times = index_->times;
  return request.relativeTime ? (times[scan] - times[0]) / divisor : times[scan] / divisor;
}

// The returned pointer refers to the buffer of `kept`, so it holds only until that string is next
// changed. Trimming works on the raw characters, and the resize then brings the string's length
// back in line with its terminator.
char* TCDFMSFile::HeaderText(AndiAttribute attribute, std::string& kept) {
  const char* text = description_.layout.Text(attribute);
  if (text == nullptr) return nullptr;
  kept = text;
  TrimText(kept.data());
  kept.resize(std::char_traits<char>::length(kept.c_str()));
  return kept.data();
}

std::int16_t TCDFMSFile::ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return status = kStatusReadFailure;
  if (status != kStatusOk) return status;
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return status = prepared;
  // This comes before the null request test, so a call that only describes the file reports the
  // cut too. The flag keeps later header reads from repeating it.
  if (announcedScans_ > description_.scanCount && !cutReported_) {
    data_file_notice::report_short_data_file(description_.scanCount, announcedScans_);
    cutReported_ = true;
  }
  if (request == nullptr) return kStatusOk;

  const TCDFMSIndex& index = *index_;
  const std::int32_t count = description_.scanCount;
  const std::int32_t first = description_.firstScanNumber;
  const double divisor = time_unit_divisor(request->timeUnit);
  *header = HeaderInfo{};
  // The span comes from the extreme times, not the first and last scans, so it cannot be negative
  // when the times are out of order.
  const double span = index.largestTime - index.smallestTime;
  header->startTime = request->relativeTime ? 0 : index.smallestTime / divisor;
  header->endTime = request->relativeTime ? span / divisor : index.largestTime / divisor;
  // Both range values are -DBL_MAX when the index found no usable total.
  header->rangeLow = index.smallestTotal;
  header->rangeHigh = index.largestTotal;
  header->absoluteStartTime = index.smallestTime / divisor;
  header->fileFirstScan = first;
  // The mean time between scans in seconds.
  header->scanRate = count == 1 ? 1.0 : span / (count - 1) / 1000.0;
  // These limits match what ScanIndex accepts: ten scans starting at 5 are numbered 5 to 14, or 1
  // to 10 when counted from one.
  header->firstScan = request->numberFromOne ? 1 : first;
  header->lastScan = request->numberFromOne ? count : first + count - 1;
  header->scanCount = count;
  // The text is kept in a member because the header receives only a pointer to it.
  date_ = AndiDateText(description_.layout.Text(AndiAttribute::experiment_date_time_stamp));
  header->dateText = date_.data();
  header->title = HeaderText(AndiAttribute::experiment_title, title_);
  header->operatorName = HeaderText(AndiAttribute::operator_name, operator_);
  header->commentText = HeaderText(AndiAttribute::administrative_comments, comments_);
  header->miscText = HeaderText(AndiAttribute::dataset_origin, origin_);
  header->formatId = kFormatNetCdfMs;
  header->channelCount = 1;
  FillDisplayFromRun(*header);
  header->reservedWord3 = -1;
  header->spectraFlag = 1;
  return kStatusOk;
}

std::int16_t TCDFMSFile::ReadRecord(ScanRecord* record, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  if (status != kStatusOk) return status;
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return status = prepared;
  std::int32_t scan = 0;
  if (const std::int16_t found = ScanIndex(*request, &scan); found != kStatusOk) return found;
  if (const std::int16_t read = ReadScan(scan); read != kStatusOk) return read;

  const TCDFMSIndex& index = *index_;
  *record = ScanRecord{};
  record->time = RelativeTime(scan, *request);
  record->absoluteTime = index.times[scan] / time_unit_divisor(request->timeUnit);
  record->scanNumber = request->number;
  // This is the position of the scan's first point within the point variables, not a scan number.
  record->fileScanNumber = index.firstPoints[scan];
  double total = 0;
  record->totalIntensity = index.StoredTotal(scan, &total) ? total : scan_->sum;
  // Without the limit the 16-bit cast would wrap: 70000 points would be counted as 4464 instead of
  // 65535.
  record->pointCount =
      static_cast<std::uint16_t>(std::min(scan_->pointCount, kLargestRecordPoints));
  record->lowMass = scan_->lowestMass;
  record->highMass = scan_->highestMass;
  record->basePeakMass = scan_->basePeakMass;
  record->basePeakIntensity = scan_->basePeakIntensity;
  // Both arrays stay owned by scan_, which the next ReadScan uses again, so a caller that needs
  // them longer must copy them.
  record->masses = scan_->masses.data();
  record->abundances = scan_->intensities.data();
  record->reservedValue = -DBL_MAX;
  record->scanDuration = -DBL_MAX;
  record->massPrecision = -DBL_MAX;
  return kStatusOk;
}

// Gives the scan's total intensity as a single value in values[0]. The points are read only when
// the index has no usable total.
std::int16_t TCDFMSFile::ReadSignal(SignalPoint* point, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  if (status != kStatusOk) return status;
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return status = prepared;
  std::int32_t scan = 0;
  if (const std::int16_t found = ScanIndex(*request, &scan); found != kStatusOk) return found;
  if (point->values == nullptr) return kStatusReadFailure;
  double total = 0;
  if (const std::int16_t summed = ScanTotal(scan, &total); summed != kStatusOk) return summed;
  point->time = RelativeTime(scan, *request);
  point->values[0] = total;
  return kStatusOk;
}

std::int16_t TCDFMSFile::ReadSEL(SignalPoint* point, ReadRequest* request) {
  if (ncid_ == kNoNetCdfFile) return kStatusReadFailure;
  if (status != kStatusOk) return status;
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return status = prepared;
  std::int32_t scan = 0;
  if (const std::int16_t found = ScanIndex(*request, &scan); found != kStatusOk) return found;
  std::size_t windows = 0;
  // The windows are checked before any points are read, and the check also supplies the number of
  // windows to sum.
  if (point->values == nullptr ||
      CheckMassWindows(request->lowMasses, request->highMasses, &windows) != kStatusOk)
    return status = kStatusBadMassWindow;
  if (const std::int16_t read = ReadScan(scan); read != kStatusOk) return read;

  const TCDFMSScan& points = *scan_;
  double total = 0;
  if (!index_->StoredTotal(scan, &total)) total = points.sum;
  SumMassWindows(request->lowMasses, request->highMasses, windows, points.masses.data(),
                 points.intensities.data(), static_cast<std::size_t>(points.pointCount), total,
                 point->values);
  point->time = RelativeTime(scan, *request);
  return kStatusOk;
}

// Takes a header once per file; a second one is refused. Define is not given the netCDF id, which
// reaches the writer only in FinishWrite.
std::int16_t TCDFMSFile::FillHeaderInfo(HeaderInfo* header) {
  if (ncid_ == kNoNetCdfFile || description_.defined) return kStatusWriteFailure;
  if (writer_.Define(*header, header->scanCount) != kStatusOk) return kStatusWriteFailure;
  description_.scanCount = header->scanCount;
  description_.defined = true;
  return kStatusOk;
}

std::int16_t TCDFMSFile::WriteRecord(ScanRecord* record) {
  if (!description_.defined || status != kStatusOk) return kStatusWriteFailure;
  return writer_.WriteScan(*record);
}

std::int16_t TCDFMSFile::FinishWrite() {
  // A file without a defined header, such as one opened for reading, has nothing to write and
  // closes successfully.
  if (!description_.defined) return kStatusOk;
  return writer_.Finish(ncid_);
}

std::int16_t TCDFMSFile::ReadQuantInfo(QuantInfo*, ReadRequest*) {
  return kStatusReadFailure;
}

std::int16_t TCDFMSFile::ReadPeakInfo(PeakInfo*, ReadRequest*) {
  return kStatusReadFailure;
}

}  // namespace dorax
