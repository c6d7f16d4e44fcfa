// Reading the peaks of a Finnigan QNT file through the stream operations of the core.
#include "datafiles/vendors/finnigan_itds/itds_qnt_file.h"

#include <algorithm>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr std::int16_t kQntQuantKind = 203;  // the quantitation kind of a QNT report
constexpr std::int16_t kQntQuantCode = 16;   // the quantitation code of a QNT report

}  // namespace

TItQntFile::TItQntFile() {
  SetClassName("TItQntFile");
}

std::istream& TItQntFile::BindInputStream(std::istream& input) {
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

std::int16_t TItQntFile::Open(std::istream& input) {
  reader_.Measure(input);
  char bytes[kQntHeaderSize];
  if (reader_.Read(input, 0, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
  vendor::CopyText(sampleText_, bytes + 1, 66);
  peakCount_ =
      static_cast<std::uint16_t>(std::min<std::int64_t>(reader_.size() / kQntRecordSize, 0xFFFF));
  return kStatusOk;
}

std::int16_t TItQntFile::ReadPeak(std::istream& input, std::int32_t number) {
  char bytes[kQntRecordSize];
  const std::int64_t position = std::int64_t{number - 1} * kQntRecordSize + kQntHeaderSize;
  if (reader_.Read(input, position, sizeof bytes, bytes) != kStatusOk) return kStatusReadFailure;
  using vendor::LittleU16;
  peakWord_ = static_cast<std::int16_t>(LittleU16(bytes + 0x09));
  const vendor::DateStamp stamp = vendor::ReadDateStamp(bytes + 0x0E);
  FormatDateText(dateText_, stamp.day, stamp.month, stamp.year, stamp.minute, stamp.hour,
                 stamp.second);
  vendor::CopyText(name_, bytes + 0x16, 20);
  values_[0] = LittleU16(bytes + 0x2C);
  values_[1] = LittleU16(bytes + 0x2E);
  values_[2] = LittleU16(bytes + 0x30);
  retentionTime_ = LittleU16(bytes + 0x47) * 1000.0;
  area_ = vendor::WordOrderedU32(bytes + 0x5A);
  height_ = vendor::WordOrderedU32(bytes + 0x5E);
  valueB_ = LittleU16(bytes + 0x64);
  valueC_ = LittleU16(bytes + 0x68);
  if (valueB_ == 0 && valueC_ == 0) valueB_ = valueC_ = -1;
  vendor::CopyText(peakText_, bytes + 0x72, 6);
  referenceTime_ = LittleU16(bytes + 0xC1) * 1000.0;
  return kStatusOk;
}

QuantInfo& TItQntFile::GetQuantInfo(QuantInfo& info) {
  info = QuantInfo{};
  if (status != kStatusOk) return info;
  info.sampleText = sampleText_;
  info.kind = kQntQuantKind;
  info.peakCount = static_cast<std::int16_t>(peakCount_);
  info.code = kQntQuantCode;
  return info;
}

PeakInfo& TItQntFile::GetPeakInfo(PeakInfo& info) {
  info = PeakInfo{};
  if (status != kStatusOk) return info;
  info.retentionTime = retentionTime_ / time_unit_divisor(request->timeUnit);
  info.name = name_;
  info.dateText = dateText_;
  info.area = area_;
  info.height = height_;
  info.peakWord = peakWord_;
  info.items[0] = &valueB_;
  info.items[1] = &valueC_;
  info.items[2] = peakText_;
  info.retentionShift = retentionTime_ - referenceTime_;
  for (int i = 0; i < 3; ++i) info.numbers[i] = values_[i];
  info.words[0] = info.words[1] = static_cast<std::int16_t>(values_[2] - values_[0]);
  info.words[2] = -1;
  info.timeUnit = static_cast<std::int16_t>(request->timeUnit);
  return info;
}

}  // namespace dorax
