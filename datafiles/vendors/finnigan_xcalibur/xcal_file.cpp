// Reading XCalibur runs through the outside control.
#include "datafiles/vendors/finnigan_xcalibur/xcal_file.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/vendors/common/run_requests.h"

namespace dorax {

namespace {

// Reads a run on demand through the control that OpenRead makes. Reads of the header, signal,
// scans and selected ions go through Prepare, which loads the run information and then builds the
// index of times and totals; ReadRecord and ReadSEL go on to fetch one scan with LoadScan, while
// ReadSignal is served from the index. A failure in making the control or loading the run stays in
// status and is answered by later reads. The information, index and scan objects are handed the
// control's raw pointer, so the control has to stay in place while they are used.
constexpr std::int32_t kAnswered = 1;
constexpr std::int32_t kControlId = 1;
constexpr double kMinuteMs = 60000.0;

}  // namespace

TXCalMSFile::TXCalMSFile() {
  SetClassName("TXCalMSFile");
}

// Covers an object dropped without CloseRead; after CloseRead control_ is null and nothing is left
// to do.
TXCalMSFile::~TXCalMSFile() {
  if (control_ != nullptr) DestroyControl();
}

std::int16_t TXCalMSFile::GetFileType() {
  return kFormatXcalibur;
}

std::int16_t TXCalMSFile::GetFormatInfo(FormatInfo* info) {
  *info = FormatInfo{};
  const std::int32_t capacities[6] = {-1, -1, -1, 0, 29, -1};
  std::copy(std::begin(capacities), std::end(capacities), info->textCapacities);
  info->available[8] = -1;
  info->available[10] = 1;
  info->available[12] = 1;
  info->available[16] = 1;
  info->available[17] = 1;
  info->limit1 = 1;
  info->massPrecision = DBL_MIN;
  info->values[1] = 1;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 1;
  info->limit3 = 1;
  return kStatusOk;
}

void TXCalMSFile::MakeControl() {
  if (control_ != nullptr) DestroyControl();
  // Held locally until Create succeeds: a refused control is released here without Close, control_
  // stays null and the reason is left in status.
  std::unique_ptr<CXRawfile> control = NewXRawfile();
  // The control needs no host window here: it is made without a parent.
  if (control == nullptr || control->Create(nullptr, kControlId) == 0) {
    status = kStatusNoMemory;
    return;
  }
  control_ = std::move(control);
}

// Needs a control. The answer of Close is ignored, and CloseRead may already have closed the
// control.
void TXCalMSFile::DestroyControl() {
  control_->Close();
  control_->DestroyWindow();
  control_.reset();
}

std::int16_t TXCalMSFile::OpenRead(const char* path) {
  if (control_ == nullptr) MakeControl();
  if (control_ == nullptr) return kStatusNoMemory;
  // A file that does not open leaves the control in place, for CloseRead or the destructor to
  // release.
  return control_->Open(path) == kAnswered ? kStatusOk : kStatusReadFailure;
}

std::int16_t TXCalMSFile::CloseRead() {
  if (control_ == nullptr) return kStatusReadFailure;
  const std::int32_t closed = control_->Close();
  DestroyControl();
  return closed == kAnswered ? kStatusOk : kStatusReadFailure;
}

std::int16_t TXCalMSFile::Prepare() {
  if (status != kStatusOk) return status;
  if (control_ == nullptr) return kStatusReadFailure;
  try {
    // The information comes first, because the index is made with its spectrumCount.
    if (info_ == nullptr) info_ = std::make_unique<TXCalMSInfo>(control_.get());
    info_->Load();
    if (info_->errorFlag != 0) return status = info_->errorFlag;
    if (index_ == nullptr)
      index_ = std::make_unique<TXCalMSIndex>(control_.get(), info_->spectrumCount);
  } catch (const std::bad_alloc&) {
    return status = kStatusNoMemory;
  }
  // Build reports through index_->status, which becomes the file's status and stops later reads
  // when it is not 0.
  index_->Build();
  return status = index_->status;
}

std::int16_t TXCalMSFile::ScanIndex(const ReadRequest& request, std::size_t* k) {
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return prepared;
  // With firstScan 5, number 3 counted from one and number 7 counted from the first scan both give
  // k = 2.
  return vendor::RequestedScan(request, static_cast<std::uint32_t>(info_->firstScan),
                               info_->spectrumCount, k);
}

double TXCalMSFile::IndexTime(std::size_t k, const ReadRequest& request) const {
  const double origin = request.relativeTime != 0 ? index_->Minutes(0) : 0;
  // With scans at 1 and 1.01 minutes, k = 1 gives 60600 ms, or 600 ms when relative, before the
  // division by the unit.
  return (index_->Minutes(k) - origin) * kMinuteMs / time_unit_divisor(request.timeUnit);
}

std::int16_t TXCalMSFile::LoadScan(std::size_t k) {
  try {
    if (scan_ == nullptr) scan_ = std::make_unique<TXCalMSSpecEntry>(control_.get());
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  // The index is turned back into the control's number: k = 2 with firstScan 5 loads scan 7. A
  // failure here is returned without being stored in status, so it does not block a later read of
  // another scan.
  return scan_->Load(static_cast<std::int32_t>(k + static_cast<std::size_t>(info_->firstScan)));
}

std::int16_t TXCalMSFile::ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  if (status != kStatusOk) return status;
  if (control_ == nullptr) return kStatusReadFailure;
  if (const std::int16_t prepared = Prepare(); prepared != kStatusOk) return prepared;
  const TXCalMSInfo& info = *info_;
  *header = HeaderInfo{};
  vendor::FillRunTimes(*header, *request, info.startTime * kMinuteMs, info.endTime * kMinuteMs);
  header->rangeLow = index_->lowTic;
  header->rangeHigh = index_->highTic;
  header->fileFirstScan = info.firstScan;
  header->scanRate = info.scanInterval;
  vendor::FillScanNumbers(*header, *request, info.firstScan,
                          info.firstScan + info.spectrumCount - 1, info.spectrumCount);
  // An empty text in the information means no usable date from the control; the file object's own
  // dateText is used instead.
  header->dateText = info.dateText[0] != '\0' ? info_->dateText : dateText;
  // These point into strings owned by info_: the caller must not write to or free them, and they
  // end with the file object.
  header->title = const_cast<char*>(info.title.c_str());
  header->operatorName = const_cast<char*>(info.operatorText.c_str());
  header->instrumentText = const_cast<char*>(info.auxText.c_str());
  header->miscText = const_cast<char*>(info.miscText.c_str());
  header->commentText = const_cast<char*>(info.comment.c_str());
  header->formatId = kFormatXcalibur;
  header->headerCode1 = -1;
  header->vialNumber = static_cast<std::int16_t>(info.vialNumber);
  header->headerCode3 = -1;
  header->channelCount = 1;
  header->displayStart = header->startTime;
  header->displayEnd = header->endTime;
  header->displayLow = header->rangeLow;
  header->displayHigh = header->rangeHigh;
  header->massLow = info.lowMass;
  header->massHigh = info.highMass;
  header->spectraFlag = 1;
  return kStatusOk;
}

std::int16_t TXCalMSFile::ReadSignal(SignalPoint* point, ReadRequest* request) {
  std::size_t k = 0;
  if (const std::int16_t answer = ScanIndex(*request, &k); answer != kStatusOk) return answer;
  point->time = IndexTime(k, *request);
  point->values[0] = index_->Total(k);
  return kStatusOk;
}

std::int16_t TXCalMSFile::ReadRecord(ScanRecord* record, ReadRequest* request) {
  if (control_ == nullptr) return kStatusReadFailure;
  std::size_t k = 0;
  std::int16_t answer = ScanIndex(*request, &k);
  if (answer == kStatusOk) answer = LoadScan(k);
  if (answer != kStatusOk) return answer;
  const XRawScanHeader& h = scan_->header;
  *record = ScanRecord{};
  record->time = IndexTime(k, *request);
  // Taken from the scan's own header, while the time above comes from the chromatogram pairs in
  // the index; this one ignores relativeTime.
  record->absoluteTime = h.startTime * kMinuteMs / time_unit_divisor(request->timeUnit);
  record->scanNumber = request->number;
  record->fileScanNumber = static_cast<std::int32_t>(k) + info_->firstScan;
  record->totalIntensity = h.totalIntensity;
  record->lowMass = h.lowMass;
  record->highMass = h.highMass;
  record->basePeakMass = h.basePeakMass;
  record->basePeakIntensity = h.basePeakIntensity;
  record->pointCount = scan_->pointCount;
  // Borrowed from scan_, so they are good until the next scan is loaded.
  record->masses = scan_->masses;
  record->abundances = scan_->intensities;
  record->reservedValue = h.lastValue;
  record->massPrecision = std::max(2 * info_->massValue, DBL_MIN);
  return kStatusOk;
}

std::int16_t TXCalMSFile::ReadSEL(SignalPoint* point, ReadRequest* request) {
  std::size_t k = 0;
  if (const std::int16_t answer = ScanIndex(*request, &k); answer != kStatusOk) return answer;
  if (control_ == nullptr) return kStatusReadFailure;
  std::size_t windows = 0;
  // Checked before LoadScan, so bad windows are refused without asking the control for the scan.
  if (CheckMassWindows(request->lowMasses, request->highMasses, &windows) != kStatusOk)
    return kStatusBadMassWindow;
  if (const std::int16_t loaded = LoadScan(k); loaded != kStatusOk) return loaded;
  point->time = IndexTime(k, *request);
  // The index total answers a -1 window; point->values needs room for one sum per window.
  SumMassWindows(request->lowMasses, request->highMasses, windows, scan_->masses,
                 scan_->intensities, scan_->pointCount, index_->Total(k), point->values);
  return kStatusOk;
}

}  // namespace dorax
