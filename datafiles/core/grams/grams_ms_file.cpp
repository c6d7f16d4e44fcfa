// Reading and writing Grams MS runs (".spc" scans and ".cgm" chromatogram) through the stream
// operations of the core.
#include "datafiles/core/grams/grams_ms_file.h"
#include "datafiles/core/scan_points.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/mass_window.h"
#include "datafiles/core/signal_point.h"
#include "datafiles/core/stream_length.h"

namespace dorax {

namespace {

constexpr std::int32_t kLargestScanPoints = 65535;  // the scan record's 16-bit point count
constexpr std::int32_t kLargestRun = 32768;   // subfile indexes are signed 16-bit, counted from 0
constexpr std::uint8_t kMsFlags = 212;        // several subfiles, each with its X values, + bit 16
constexpr std::uint8_t kMsExperiment = 9;     // experiment type: mass spectrometry
constexpr std::uint8_t kMsXType = 9;          // X axis in mass units
constexpr std::uint8_t kMsZType = 5;          // Z axis (scan times) in minutes
constexpr std::size_t kChromatogramSlot = 1;  // companion slot of the ".cgm" file

}  // namespace

TGramsMSFile::TGramsMSFile() {
  SetClassName("TGramsMSFile");
}

std::int16_t TGramsMSFile::GetFileType() {
  return header_.Type();
}

std::int16_t TGramsMSFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  FillGramsFormatInfo(info, true);
  return kStatusOk;
}

std::istream& TGramsMSFile::BindInputStream(std::istream& input) {
  if (!header_.parsed) openStatus_ = Open(input);
  // A scan missing from a reordered file fails its own request only.
  status = openStatus_;
  if (status != kStatusOk || request == nullptr || request->operation <= kOperationHeader)
    return input;
  if (request->number < 1 || request->number > header_.subfileCount) {
    status = kStatusOutOfRange;
    return input;
  }
  // The chromatogram point of the scan: its time and total intensity.
  chromatogram_.ClearRequestFailure();
  chromatogram_.request = request;
  chromatogram_.BindInputStream(*inputs[kChromatogramSlot]);
  if (chromatogram_.status != kStatusOk) {
    status = chromatogram_.status;
    return input;
  }
  if (request->operation != kOperationSignal) status = LoadScan(input, request->number);
  return input;
}

// The header, the chromatogram of the ".cgm" companion, and the scan index, which must agree.
std::int16_t TGramsMSFile::Open(std::istream& input) {
  const std::int64_t length = StreamLength(input);
  if (const std::int16_t read = header_.Read(input, length); read != kStatusOk) return read;
  if (header_.Type() != kFormatGramsMs) return kStatusNotImplemented;
  // Each announced subfile takes at least its header.
  if (header_.subfileCount < 0 ||
      header_.Size() + kGramsSubHeaderSize * std::int64_t{header_.subfileCount} > length)
    return kStatusReadFailure;
  std::istream* companion = inputs[kChromatogramSlot];
  if (companion == nullptr) return kStatusReadFailure;
  ReadRequest header_request{};
  header_request.operation = kOperationHeader;
  chromatogram_.request = &header_request;
  chromatogram_.BindInputStream(*companion);
  chromatogram_.request = nullptr;
  if (chromatogram_.status != kStatusOk) return chromatogram_.status;
  const TGramsHeader& trace = chromatogram_.header();
  if (chromatogram_.PointCount() != header_.subfileCount || trace.firstX != header_.firstX ||
      trace.lastX != header_.lastX)
    return kStatusReadFailure;
  if (const std::int16_t built = BuildIndex(input, length); built != kStatusOk) return built;
  const double first = header_.firstX;
  const double last = header_.lastX;
  const std::int32_t count = header_.subfileCount;
  header_.samplingRate = last > first && count > 1 ? (count - 1) / (last - first) / 60 : -DBL_MAX;
  return kStatusOk;
}

// Every subfile the header announces must lie inside the file, each stepped over by what its own
// header says it holds (its X values, which a run always has, and its Y values); nothing is
// allocated for counts the file cannot back.
std::int16_t TGramsMSFile::BuildIndex(std::istream& input, std::int64_t file_length) {
  const std::int64_t count = header_.subfileCount;
  const bool short_y = (header_.flags & kGramsShortY) != 0;
  std::int32_t largest = 0;
  try {
    index_.reserve(static_cast<std::size_t>(count));
    std::int64_t offset = header_.Size();
    for (std::int64_t i = 0; i < count; ++i) {
      TGramsSubHeader sub;
      if (offset + kGramsSubHeaderSize > file_length || !sub.Read(input, offset, header_.bigEndian))
        return kStatusReadFailure;
      const std::int64_t points = sub.pointCount;
      const std::int64_t size = kGramsSubHeaderSize + 4 * points + GramsYWidth(short_y) * points;
      if (points < 0 || offset + size > file_length) return kStatusReadFailure;
      index_.push_back({offset, sub.pointCount, sub.index, sub.exponent, sub.zTime});
      if (sub.index != i) reordered_ = true;
      largest = std::max(largest, sub.pointCount);
      offset += size;
    }
    if (reordered_) {
      positions_.assign(static_cast<std::size_t>(count), -1);
      for (std::size_t i = 0; i < index_.size(); ++i)
        if (index_[i].index >= 0 && index_[i].index < count)
          positions_[static_cast<std::size_t>(index_[i].index)] = static_cast<std::int64_t>(i);
    }
    const auto kept = static_cast<std::size_t>(std::min(largest, kLargestScanPoints));
    entry_.masses.resize(kept);
    entry_.abundances.resize(kept);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  return kStatusOk;
}

// Scan `number` (from 1): the subfile at that position, or in a reordered file the last subfile
// whose own index is number - 1. A subfile of more points than a scan record counts gives its
// first ones.
std::int16_t TGramsMSFile::LoadScan(std::istream& input, std::int32_t number) {
  std::int64_t position = number - 1;
  if (reordered_) {
    position = positions_[static_cast<std::size_t>(number - 1)];
    if (position < 0) return kStatusReadFailure;
  }
  if (position == loaded_) return kStatusOk;
  const IndexEntry& subfile = index_[static_cast<std::size_t>(position)];
  const std::int32_t kept = std::min(subfile.pointCount, kLargestScanPoints);
  const auto n = static_cast<std::size_t>(kept);
  // A run (type 24) has flag 128: its masses lead each subfile, its abundances follow all of them.
  const std::int64_t x_offset = subfile.offset + kGramsSubHeaderSize;
  const std::int64_t y_offset = x_offset + 4 * std::int64_t{subfile.pointCount};
  loaded_ = -1;
  if (!ReadGramsFloats(input, x_offset, n, header_.bigEndian, entry_.masses.data()) ||
      !ReadGramsYValues(input, y_offset, n, (header_.flags & kGramsShortY) != 0, header_.bigEndian,
                        subfile.exponent, entry_.abundances.data()))
    return kStatusReadFailure;
  entry_.pointCount = static_cast<std::uint16_t>(kept);
  entry_.lowMass = entry_.highMass = entry_.basePeakMass = entry_.basePeakAbundance = 0;
  if (n > 0) {
    const auto [low, high] =
        std::minmax_element(entry_.masses.begin(), entry_.masses.begin() + kept);
    entry_.lowMass = *low;
    entry_.highMass = *high;
    const auto base = std::max_element(entry_.abundances.begin(), entry_.abundances.begin() + kept);
    entry_.basePeakAbundance = *base;
    entry_.basePeakMass = entry_.masses[static_cast<std::size_t>(base - entry_.abundances.begin())];
  }
  entry_.minutes = subfile.minutes;
  entry_.index = subfile.index;
  loaded_ = position;
  return kStatusOk;
}

ScanRecord& TGramsMSFile::GetRecord(ScanRecord& record) {
  record = ScanRecord{};
  if (status != kStatusOk) return record;
  double total = 0;
  SignalPoint point{0, &total};
  chromatogram_.GetSignal(point);
  record.time = point.time;
  record.absoluteTime = entry_.minutes * 60000.0 / time_unit_divisor(request->timeUnit);
  record.scanNumber = request->number;
  record.fileScanNumber = entry_.index;
  record.totalIntensity = total;
  FillScanPoints(record, entry_);
  record.reservedValue = -DBL_MAX;
  record.spectrumKind = -1;
  record.scanDuration = -DBL_MAX;
  record.massPrecision = FLT_MIN;
  return record;
}

SignalPoint& TGramsMSFile::GetSignal(SignalPoint& point) {
  if (!CanGivePoint(*this, point)) return point;
  chromatogram_.GetSignal(point);
  if (request->operation == kOperationSignal) return point;
  const double total = point.values[0];
  std::size_t windows = 0;
  if (CheckMassWindows(request->lowMasses, request->highMasses, &windows) != kStatusOk) {
    status = kStatusBadMassWindow;
    return point;
  }
  SumMassWindows(request->lowMasses, request->highMasses, windows, entry_.masses.data(),
                 entry_.abundances.data(), entry_.pointCount, total, point.values);
  return point;
}

HeaderInfo& TGramsMSFile::GetHeaderInfo(HeaderInfo& header) {
  header = HeaderInfo{};
  if (status != kStatusOk) return header;
  FillGramsHeaderInfo(header, header_, *request, header_.subfileCount, chromatogram_.Lowest(),
                      chromatogram_.Highest(), kFormatGramsMs);
  return header;
}

// A run of more scans than the subfile indexes count is refused whole, before anything is written:
// its later scans would read back as others.
HeaderInfo& TGramsMSFile::SetHeaderInfo(HeaderInfo& header) {
  const bool indexable = header.scanCount <= kLargestRun;
  status = indexable ? kStatusOk : kStatusWriteFailure;
  announced_ = indexable ? header.scanCount : 0;
  title_.assign(header.title == nullptr ? "" : header.title,
                header.title == nullptr ? 0 : strnlen(header.title, kGramsCommentCapacity));
  chromatogram_.SetHeaderInfo(header);
  written_ = 0;
  position_ = kGramsNewHeaderSize;
  ended_ = false;
  complete_ = false;
  return header;
}

ScanRecord& TGramsMSFile::SetRecord(ScanRecord& record) {
  staged_ = record;
  hasStaged_ = true;
  chromatogramPoint_.time = record.time;
  chromatogramValue_ = record.totalIntensity;
  chromatogram_.SetSignal(chromatogramPoint_);
  return record;
}

// A scan beyond the announced count or the end of the run, or a number a float cannot hold, is
// refused rather than written where no reader sees it or stored as an infinity.
std::ostream& TGramsMSFile::WriteToStream(std::ostream& output) {
  const bool staged = hasStaged_;
  hasStaged_ = false;
  const ScanRecord& scan = staged_;
  const std::size_t n = scan.pointCount;
  bool storable = staged && FitsGramsFloat(scan.time) &&
                  (n == 0 || (scan.masses != nullptr && scan.abundances != nullptr));
  for (std::size_t i = 0; storable && i < n; ++i)
    storable = FitsGramsFloat(scan.masses[i]) && FitsGramsFloat(scan.abundances[i]);
  std::ostream* trace = CompanionFiles::output;
  if (output.fail() || trace == nullptr || !storable || announced_ <= 0 || ended_ ||
      written_ >= announced_) {
    status = kStatusWriteFailure;
    return output;
  }
  if (written_ == 0) {
    firstTime_ = scan.time;
    position_ = kGramsNewHeaderSize;
  }
  TGramsSubHeader sub;
  // Abundances are stored as floats, which the exponent byte 0x80 tells the reader.
  sub.exponent = kGramsFloatExponent;
  sub.index = static_cast<std::int16_t>(written_);
  sub.zTime = sub.nextZ = static_cast<float>(scan.time / 60000);
  sub.pointCount = static_cast<std::int32_t>(n);
  buffer_.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    buffer_[i] = static_cast<float>(scan.masses[i]);
    buffer_[n + i] = static_cast<float>(scan.abundances[i]);
  }
  if (!sub.Write(output, position_) ||
      !output.write(reinterpret_cast<const char*>(buffer_.data()),
                    static_cast<std::streamsize>(4 * buffer_.size()))) {
    status = kStatusWriteFailure;
    return output;
  }
  position_ += kGramsSubHeaderSize + 8 * static_cast<std::int64_t>(n);
  chromatogram_.WriteToStream(*trace);
  if (chromatogram_.status != kStatusOk) {
    status = kStatusWriteFailure;
    return output;
  }
  ++written_;
  lastTime_ = scan.time;
  complete_ = false;
  status = kStatusOk;
  if (scan.lowMass > scan.highMass) {
    ended_ = true;
    if (chromatogram_.FinishWriting(*trace) != kStatusOk) status = kStatusWriteFailure;
  }
  if (ended_ || written_ == announced_) {
    if (CompleteRun(output) != kStatusOk) status = kStatusWriteFailure;
  }
  return output;
}

std::int16_t TGramsMSFile::FinishWriting(std::ostream& output) {
  if (written_ == 0 || complete_) return kStatusOk;
  const std::int16_t run = CompleteRun(output);
  std::ostream* trace = CompanionFiles::output;
  const std::int16_t finished =
      trace == nullptr ? std::int16_t{kStatusWriteFailure} : chromatogram_.FinishWriting(*trace);
  return run == kStatusOk && finished == kStatusOk ? kStatusOk : kStatusWriteFailure;
}

// The main header states the scans written, from the first scan's time to the last one's.
std::int16_t TGramsMSFile::CompleteRun(std::ostream& output) {
  GramsHeaderFields fields;
  fields.flags = kMsFlags;
  fields.experimentType = kMsExperiment;
  fields.firstX = firstTime_ / 60000;
  fields.lastX = lastTime_ / 60000;
  fields.subfileCount = written_;
  fields.xType = kMsXType;
  fields.zType = kMsZType;
  fields.resolution = GramsResolutionText(fields.firstX, fields.lastX, written_);
  fields.comment = title_;
  if (!TGramsHeader::Write(output, fields)) return kStatusWriteFailure;
  complete_ = true;
  return kStatusOk;
}

}  // namespace dorax
