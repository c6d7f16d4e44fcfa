// Reading and writing ChemStation GC/MS data files through the stream operations of the core.
#include "datafiles/core/chemstation/hp_ms_file.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/header_fill.h"
#include "datafiles/core/mass_window.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

// Serves single scans from a GC/MS file and builds such a file scan by scan. For reading,
// BindInputStream loads header and directory once, selects the requested scan and decodes its
// record if the operation needs it; the Get methods then hand out what it prepared. For writing,
// SetHeaderInfo gives the announced count, SetRecord or SetSignal stages one scan, and
// WriteToStream appends it behind the space kept for header and directory. Those two are written
// last, by CompleteFile. Status is shared by all these steps, and a failure in one makes the later
// ones do nothing.
constexpr double kMassPrecision = 0.05;           // m/z are stored in twentieths
constexpr std::int32_t kScanFlagRecordWord = 64;  // scan flag set by the record's offset-10 word
constexpr std::int64_t kSmallestReadSize = 32;    // bytes read at least for a record
constexpr double kFirstSignalMass = 10.0;         // m/z of the first channel of signal points
constexpr std::uint32_t kLargestWord = 0xFFFFFFFFu;

// Words are two bytes long and numbered from 1, so offset 0 is word 1 and the last even offset
// that fits 32 bits is 8589934588, word 4294967295.
bool HasWord(std::int64_t offset) {
  return offset >= 0 && offset / 2 + 1 <= kLargestWord;
}

}  // namespace

THpMSFile::THpMSFile() {
  SetClassName("THpMSFile");
}

std::int16_t THpMSFile::GetFileType() {
  return header_.FileType();
}

std::int16_t THpMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  // The order of this list is the order of the slots in textCapacities. The sizes leave out the
  // terminating zero, for which the header's arrays have one more byte.
  const std::int32_t capacities[6] = {kMsSampleNameMax, kMsOperatorMax, kMsInstrumentMax,
                                      kMsInletMax,      kMsDateMax,     kMsSampleInfoMax};
  std::memcpy(info->textCapacities, capacities, sizeof capacities);
  for (int i = 9; i < 13; ++i) info->available[i] = 1;
  info->available[17] = 1;
  info->limit1 = 1;
  info->massPrecision = kMassPrecision;
  info->readable = 1;
  info->spectra = 1;
  info->limit2 = 100;
  info->limit3 = 1;
  return kStatusOk;
}

std::istream& THpMSFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  // Length, header and directory are kept between calls, so one object serves one input file. A
  // length of 0 means not measured yet.
  if (fileLength_ == 0) fileLength_ = StreamLength(input);
  if (!header_.loaded) {
    status = header_.Load(input, fileLength_);
    if (status != kStatusOk) return input;
  }
  if (header_.FileType() != kHpMsFormatId) {
    status = kStatusNotImplemented;
    return input;
  }
  // A header request ends here, before the scan number is looked at, so it also works for a file
  // without scans.
  if (request->operation == kOperationHeader) return input;

  if (request->number < 1 || request->number > header_.count) {
    status = kStatusOutOfRange;
    return input;
  }
  currentScan_ = request->number - 1;
  if (index_ == nullptr) {
    // The directory is filled in a local object and kept only on success. A failed read thus
    // leaves index_ null, and CurrentEntry cannot hand out half-read entries.
    auto index = std::make_unique<THpIndex>();
    // The header cut the count to the entries that lie inside the file.
    status = index->Read(input, MsWordToOffset(header_.directoryWord), header_.count);
    if (status != kStatusOk) return input;
    index_ = std::move(index);
  }
  // The total of a signal point stands in the directory, so the scan record need not be read.
  if (request->operation == kOperationSignal) return input;
  status = ReadCurrentSpectrum(input);
  return input;
}

// Estimates the record's size from the directory so that one read is usually enough. Records at
// words 1000 and 1100 give 2 * 100 = 200 bytes; the last two scans use the largest step found
// instead. The estimate may be too small, since THpSpectrum::Read fetches missing pairs itself.
std::int16_t THpMSFile::ReadCurrentSpectrum(std::istream& input) {
  const std::vector<HpIndexEntry>& entries = index_->entries;
  const std::int64_t position = MsWordToOffset(entries[currentScan_].recordWord);
  if (!MsRecordOffsetUsable(position, fileLength_)) return kStatusReadFailure;
  std::int64_t read_size = 2 * index_->largestDistance;
  if (currentScan_ + 2 < static_cast<std::int64_t>(entries.size()))
    read_size = 2 * (static_cast<std::int64_t>(entries[currentScan_ + 1].recordWord) -
                     entries[currentScan_].recordWord);
  // The lower bound also catches zero or negative steps from records that are not in ascending
  // order. The cut to the file's end must come last, or the bound could reach past it.
  read_size = std::min(std::max(read_size, kSmallestReadSize), fileLength_ - position);
  return spectrum_.Read(input, position, read_size, fileLength_);
}

const HpIndexEntry* THpMSFile::CurrentEntry() const {
  if (index_ == nullptr || currentScan_ >= static_cast<std::int64_t>(index_->entries.size()))
    return nullptr;
  return &index_->entries[currentScan_];
}

// Needs a directory with at least one entry; the callers make sure of it through CurrentEntry. The
// start is a double, so a scan earlier than the first gives a negative time and does not wrap.
// With first time 1500, time 61500 and divisor 1000, the relative result is 60.
double THpMSFile::RelativeOrAbsolute(std::uint32_t time) const {
  const double start = request->relativeTime != 0 ? index_->entries.front().time : 0.0;
  return (time - start) / time_unit_divisor(request->timeUnit);
}

HeaderInfo& THpMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  const double divisor = time_unit_divisor(request->timeUnit);
  // Relative times count from the header's first time here, while single scans count from the
  // first directory entry.
  if (request->relativeTime != 0) {
    header.startTime = 0;
    header.endTime = (header_.lastTime - header_.firstTime) / divisor;
  } else {
    header.startTime = header_.firstTime / divisor;
    header.endTime = header_.lastTime / divisor;
  }
  header.rangeLow = header_.smallestTotal;
  header.rangeHigh = header_.largestTotal;
  header_.FillCommonHeader(header, divisor, kHpMsFormatId);
  header.miscText = header_.sampleInfo;
  header.channelCount = 1;
  FillDisplayFromRun(header);
  header.reservedWord3 = -1;
  header.spectraFlag = 1;
  return header;
}

ScanRecord& THpMSFile::GetRecord(ScanRecord& record) {
  if (status != kStatusOk) return record;
  const HpIndexEntry* entry = CurrentEntry();
  if (entry == nullptr) {
    status = kStatusReadFailure;
    return record;
  }
  record = ScanRecord{};
  record.scanFlags = spectrum_.value10 != 0 ? kScanFlagRecordWord : 0;
  // Time and total come from the directory entry, not from the record, so they match what a signal
  // read of the same scan gives.
  record.time = RelativeOrAbsolute(entry->time);
  record.absoluteTime = entry->time / time_unit_divisor(request->timeUnit);
  record.scanNumber = request->number;
  record.fileScanNumber = request->number;
  record.totalIntensity = entry->total;
  // Counts the kept pairs only. It fits 16 bits because the record's own pair count does.
  record.pointCount = static_cast<std::uint16_t>(spectrum_.masses.size());
  record.lowMass = spectrum_.lowMass;
  record.highMass = spectrum_.highMass;
  record.basePeakMass = spectrum_.baseMass;
  record.basePeakIntensity = spectrum_.baseAbundance;
  // The arrays stay owned by spectrum_ and hold this scan only until the next record is read.
  record.masses = spectrum_.masses.data();
  record.abundances = spectrum_.abundances.data();
  record.reservedValue = -DBL_MAX;
  record.spectrumKind = 1;
  record.scanDuration = -DBL_MAX;
  record.massPrecision = kMassPrecision;
  return record;
}

SignalPoint& THpMSFile::GetSignal(SignalPoint& point) {
  if (status != kStatusOk) return point;
  const HpIndexEntry* entry = CurrentEntry();
  if (entry == nullptr || point.values == nullptr) {
    status = kStatusReadFailure;
    return point;
  }
  point.time = RelativeOrAbsolute(entry->time);
  if (request->operation == kOperationSignal) {
    point.values[0] = entry->total;
    return point;
  }
  SumMassWindows(point, *entry);
  return point;
}

void THpMSFile::SumMassWindows(SignalPoint& point, const HpIndexEntry& entry) {
  const double* low = request->lowMasses;
  const double* high = request->highMasses;
  std::size_t windows = 0;
  // The windows are all checked before the first sum is stored, so a refused request leaves
  // point.values untouched.
  if (high == nullptr || CheckMassWindows(low, high, &windows) != kStatusOk) {
    status = kStatusBadMassWindow;
    return;
  }
  // This format also refuses a negative high bound beside a total-intensity window.
  for (std::size_t j = 0; j < windows; ++j) {
    if (high[j] < 0) {
      status = kStatusBadMassWindow;
      return;
    }
  }
  // The qualification is needed: the member function of the same name hides the free one.
  dorax::SumMassWindows(low, high, windows, spectrum_.masses.data(), spectrum_.abundances.data(),
                        spectrum_.masses.size(), entry.total, point.values);
}

HeaderInfo& THpMSFile::SetHeaderInfo(HeaderInfo& header) {
  CopyTextLimited(header.dateText, header_.dateText, sizeof header_.dateText);
  CopyTextLimited(header.title, header_.sampleName, sizeof header_.sampleName);
  CopyTextLimited(header.operatorName, header_.operatorName, sizeof header_.operatorName);
  CopyTextLimited(header.instrumentText, header_.instrument, sizeof header_.instrument);
  CopyTextLimited(header.inletText, header_.inlet, sizeof header_.inlet);
  CopyTextLimited(header.miscText, header_.sampleInfo, sizeof header_.sampleInfo);
  const std::int16_t codes[3] = {header.headerCode1, header.vialNumber, header.headerCode3};
  // A code of -1 is stored as 0; other negative codes keep their 16 bits, so -2 becomes 65534.
  for (int i = 0; i < 3; ++i)
    header_.numbers[i] = static_cast<std::uint16_t>(codes[i] == -1 ? 0 : codes[i]);
  const bool has_item = header.channels != nullptr && *header.channels == kHpItemCode;
  CopyTextLimited(has_item ? header.channelSource : nullptr, header_.itemText,
                  sizeof header_.itemText);
  // The announced count fixes the directory's size when the first scan is written. Changing it
  // after that does not enlarge the directory.
  header_.count = header.scanCount;
  // The extra text of a GC/MS output header carries the channel masses: doubles up to a 0.
  if (header.extraText != nullptr) {
    channelMasses_.clear();
    // Masses 18, 28, 32, 0 give three channels; without a 0 the list ends at kHpMaxChannels. The
    // bytes are copied because the text need not be aligned for doubles.
    for (int k = 0; k < kHpMaxChannels; ++k) {
      double mass = 0;
      std::memcpy(&mass, header.extraText + k * sizeof mass, sizeof mass);
      if (mass == 0) break;
      channelMasses_.push_back(mass);
    }
  }
  return header;
}

// Only pointers to the caller's arrays are staged, so the arrays must live until WriteToStream has
// run. Staging again before that replaces the scan.
ScanRecord& THpMSFile::SetRecord(ScanRecord& record) {
  if (record.pointCount > 0 && (record.masses == nullptr || record.abundances == nullptr)) {
    status = kStatusWriteFailure;
    return record;
  }
  staged_ = HpScanToWrite{};
  staged_.time = record.time;
  staged_.total = record.totalIntensity;
  staged_.lowMass = record.lowMass;
  staged_.highMass = record.highMass;
  staged_.baseMass = record.basePeakMass;
  staged_.baseAbundance = record.basePeakIntensity;
  staged_.pointCount = record.pointCount;
  staged_.masses = record.masses;
  staged_.abundances = record.abundances;
  hasStaged_ = true;
  return record;
}

SignalPoint& THpMSFile::SetSignal(SignalPoint& point) {
  if (point.values == nullptr) {
    status = kStatusWriteFailure;
    return point;
  }
  // Without masses from the header, the values up to DBL_MAX are counted and masses made up: 3
  // channels get 10, 20, 30, while 12 channels get 10 to 21. The list is kept for the points that
  // follow.
  if (channelMasses_.empty()) {
    int n = 0;
    while (n < kHpMaxChannels && point.values[n] != DBL_MAX) ++n;
    const double step = n <= 10 ? 10.0 : 1.0;
    for (int k = 0; k < n; ++k) channelMasses_.push_back(kFirstSignalMass + k * step);
  }
  const std::size_t channels = channelMasses_.size();
  signalMasses_.assign(channels, 0);
  signalAbundances_.assign(channels, 0);
  staged_ = HpScanToWrite{};
  std::size_t k = 0;
  for (; k < channels && point.values[k] != DBL_MAX; ++k) {
    signalMasses_[k] = channelMasses_[k];
    signalAbundances_[k] = point.values[k];
    // The strict comparison lets the first of equal values be the base peak; if no value is above
    // 0, base mass and abundance stay 0.
    if (point.values[k] > staged_.baseAbundance) {
      staged_.baseAbundance = point.values[k];
      staged_.baseMass = channelMasses_[k];
    }
    staged_.total += point.values[k];
  }
  // A point with fewer values than channels is refused, while values beyond the last channel are
  // ignored.
  if (channels == 0 || k < channels) {
    status = kStatusWriteFailure;
    return point;
  }
  staged_.time = point.time;
  // The channel masses are taken to ascend: a first mass above the last would make WriteToStream
  // see an end mark.
  staged_.lowMass = channelMasses_.front();
  staged_.highMass = channelMasses_.back();
  staged_.pointCount = static_cast<std::uint16_t>(channels);
  staged_.masses = signalMasses_.data();
  staged_.abundances = signalAbundances_.data();
  hasStaged_ = true;
  return point;
}

std::ostream& THpMSFile::WriteToStream(std::ostream& output) {
  if (status != kStatusOk || !hasStaged_) return output;
  // Cleared before anything is written, so a scan that fails is not tried again by the next call.
  hasStaged_ = false;
  if (!writing_) {
    index_ = std::make_unique<THpIndex>();
    index_->capacity = std::max(header_.count, 0);
    recordCount_ = 0;
    header_.firstTime = staged_.time;
    header_.largestTotal = 0;
    header_.smallestTotal = DBL_MAX;
    // The records start behind a directory of the announced size, because its space cannot grow
    // once the first record is in place.
    writePosition_ = kMsLibraryHeaderSize + kMsDirectoryEntrySize * index_->capacity;
    header_.firstRecordWord = HasWord(writePosition_) ? MsOffsetToWord(writePosition_) : 0;
    writing_ = true;
  }
  if (!HasWord(writePosition_)) {
    status = kStatusWriteFailure;  // beyond what a word number can address
    return output;
  }
  // The entry is added before the record is written, so a scan beyond the capacity is refused
  // without touching the stream. With an announced count of 0 that is already the first scan.
  status = index_->Add(
      {MsOffsetToWord(writePosition_), StoredU32(staged_.time), StoredU32(staged_.total)});
  if (status != kStatusOk) return output;
  header_.largestTotal = std::max(header_.largestTotal, staged_.total);
  header_.smallestTotal = std::min(header_.smallestTotal, staged_.total);

  status = spectrum_.Write(output, writePosition_, staged_);
  if (status != kStatusOk) return output;
  // A record of 100 pairs moves the position by 428 bytes. Record sizes are multiples of 4, so a
  // record never starts in the middle of a word.
  writePosition_ += HpRecordSize(staged_.pointCount);
  ++recordCount_;
  header_.lastTime = staged_.time;
  // A scan may still follow an end mark while the directory has room; header and directory are
  // then out of date and must be written again.
  complete_ = false;
  if (staged_.lowMass > staged_.highMass || recordCount_ >= index_->capacity)
    status = CompleteFile(output);
  return output;
}

// Does nothing when no scan was written, so such a file gets neither header nor directory.
std::int16_t THpMSFile::FinishWriting(std::ostream& output) {
  if (!writing_ || complete_) return kStatusOk;
  return CompleteFile(output);
}

std::int16_t THpMSFile::CompleteFile(std::ostream& output) {
  // The count becomes the number of scans written, but the directory keeps its announced size:
  // with 320 of 500 scans, 180 zero entries follow and the records stay where they are.
  header_.count = recordCount_;
  const bool written = header_.Write(output) && index_->Write(output, kMsLibraryHeaderSize);
  complete_ = written;
  return written ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
