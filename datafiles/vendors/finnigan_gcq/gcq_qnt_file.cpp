// Reading the peaks of a Finnigan QD file through the stream operations of the core.
#include "datafiles/vendors/finnigan_gcq/gcq_qnt_file.h"

#include <algorithm>
#include <cfloat>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr std::int16_t kQdQuantKind = 203;  // the quantitation kind of a QD report
constexpr std::int16_t kQdQuantCode = 16;   // the quantitation code of a QD report

}  // namespace

TGCQQntFile::TGCQQntFile() {
  SetClassName("TIGCQQntFile");
}

std::istream& TGCQQntFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  if (!opened_) {
    openStatus_ = Open(input);
    opened_ = true;
  }
  status = openStatus_;
  if (status != kStatusOk || request == nullptr || request->operation == kOperationQuantitation ||
      request->operation <= kOperationHeader)
    return input;
  if (request->number <= 0 || request->number > peakCount_) {
    status = kStatusOutOfRange;
    return input;
  }
  status = ReadPeak(input, request->number);
  return input;
}

// The peak count is the file's size in whole records, as many as a 16-bit count holds.
std::int16_t TGCQQntFile::Open(std::istream& input) {
  reader_.Measure(input);
  char bytes[kQdHeaderSize];
  if (reader_.Read(input, 0, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
  vendor::CopyText(sampleText_, bytes + 1, 64);
  peakCount_ =
      static_cast<std::uint16_t>(std::min<std::int64_t>(reader_.size() / kQdRecordSize, 0xFFFF));
  return kStatusOk;
}

std::int16_t TGCQQntFile::ReadPeak(std::istream& input, std::int32_t number) {
  char bytes[kQdRecordSize];
  const std::int64_t position = std::int64_t{number - 1} * kQdRecordSize + kQdHeaderSize;
  if (reader_.Read(input, position, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
  using vendor::LittleU16;
  using vendor::LittleU32;
  peakWord_ = static_cast<std::int16_t>(LittleU16(bytes + 0x10));
  const vendor::DateStamp stamp = vendor::ReadDateStamp(bytes + 0x16);
  FormatDateText(dateText_, stamp.day, stamp.month, stamp.year, stamp.minute, stamp.hour,
                 stamp.second);
  vendor::CopyText(name_, bytes + 0x1E, 78);
  valueA_ = LittleU16(bytes + 0x6E);
  referenceTime_ = LittleU32(bytes + 0x78) / 10.0;
  retentionTime_ = LittleU32(bytes + 0x7C) / 10.0;
  height_ = LittleU32(bytes + 0x98);
  valueB_ = LittleU16(bytes + 0xA6);
  valueC_ = LittleU16(bytes + 0xA8);
  if (valueB_ == 0 && valueC_ == 0) valueB_ = valueC_ = -1;
  vendor::CopyText(peakText_, bytes + 0xC0, 5);
  return kStatusOk;
}

QuantInfo& TGCQQntFile::GetQuantInfo(QuantInfo& info) {
  info = QuantInfo{};
  if (status != kStatusOk) return info;
  info.sampleText = sampleText_;
  info.kind = kQdQuantKind;
  info.peakCount = static_cast<std::int16_t>(peakCount_);
  info.code = kQdQuantCode;
  return info;
}

PeakInfo& TGCQQntFile::GetPeakInfo(PeakInfo& info) {
  info = PeakInfo{};
  if (status != kStatusOk) return info;
  info.retentionTime = retentionTime_ / time_unit_divisor(request->timeUnit);
  info.name = name_;
  info.dateText = dateText_;
  info.height = height_;
  info.peakWord = peakWord_;
  info.items[0] = &valueB_;
  info.items[1] = &valueC_;
  info.items[2] = peakText_;
  info.retentionShift = retentionTime_ - referenceTime_;
  info.numbers[0] = -1;
  info.numbers[1] = valueA_;
  info.numbers[2] = -1;
  info.words[0] = info.words[1] = info.words[2] = -1;
  info.timeUnit = static_cast<std::int16_t>(request->timeUnit);
  return info;
}

}  // namespace dorax
